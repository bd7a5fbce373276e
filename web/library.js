// The page's side of the program's waiting, drawing and download routines
// (their C declarations are in src/web/webshell.cpp). The two reads and the
// yield suspend the program until the page calls back; they are named in the
// build's list of such imports. Everything else is plain and returns at once:
// the student's law too, which the law's worker (web/lawworker.js) calls
// synchronously, so that a run's integration never suspends.
mergeInto(LibraryManager.library, {
  agv_read_line: function (buf, size) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.agvPage.readLine(size, function (bytes) {
        HEAPU8.set(bytes, buf);
        wakeUp(bytes.length);
      });
    });
  },
  agv_read_key: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.agvPage.readKey(wakeUp);
    });
  },
  agv_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.agvPage.paintTurn(wakeUp);
    });
  },
  agv_write: function (bytes, n) {
    Module.agvPage.write(HEAPU8.slice(bytes, bytes + n));
  },
  agv_draw: function (data, count) {
    Module.agvPage.draw(HEAPF64.subarray(data >> 3, (data >> 3) + count));
  },
  agv_request_frame: function () {
    Module.agvPage.requestFrame();
  },
  agv_set_timer: function (ms, fn, value) {
    Module.agvPage.setTimer(ms, fn, value);
  },
  agv_download: function (name, data, n, png) {
    Module.agvPage.download(UTF8ToString(name), png ? null : HEAPU8.slice(data, data + n), png);
  },
  agv_ended: function () {
    Module.agvPage.ended();
  },
  agv_law: function (fields, phi, why, whyMax) {
    return Module.agvLaw(fields >> 3, phi >> 3, why, whyMax);
  },
});
