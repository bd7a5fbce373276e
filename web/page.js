// The page around the program: the terminal (its console), the canvas (its
// window) and the buttons. The program's routines in web/library.js call the
// handlers of agvPage; the page calls the program's exported routines for the
// canvas's events, one at a time, never while the program waits for the terminal.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const lang = params.get('lang') === 'en' ? 'en' : 'ja';
  // The page's own labels, in the page's language: the session-ended line of
  // each language names its "again" button as the button reads.
  const labels = {
    ja: { samples: 'サンプルを保存', again: 'もう一度' },
    en: { samples: 'samples CSV', again: 'start again' },
  }[lang];
  document.documentElement.lang = lang;
  document.getElementById('samples').textContent = labels.samples;
  document.getElementById('again').textContent = labels.again;
  const canvas = document.getElementById('window');
  const ctx = canvas.getContext('2d');
  const term = new Terminal({ cols: 90, rows: 42, convertEol: false, scrollback: 5000,
                              fontFamily: 'monospace', fontSize: 13 });
  term.open(document.getElementById('console'));
  term.focus();

  const encoder = new TextEncoder();
  const decoder = new TextDecoder('utf-8');
  let consoleText = '';       // everything the program wrote, decoded
  let readyResolve;
  const ready = new Promise((resolve) => {
    readyResolve = () => {
      if (performance.getEntriesByName('agvsim-ready').length === 0) performance.mark('agvsim-ready');
      resolve();
    };
  });

  // Input: lines typed in the terminal wait in pending until the program reads
  // them; the line being typed is edited locally.
  let pending = new Uint8Array(0);
  let lineBeingTyped = '';
  let lineWaiter = null;     // {size, done} while a line read waits
  let keyWaiter = null;      // done(key) while a key read waits
  let busy = false;          // a read waits, or the program has its turn to paint
  let sessionEnded = false;

  function giveLine() {
    if (!lineWaiter || pending.length === 0) return;
    const n = Math.min(lineWaiter.size, pending.length);
    const bytes = pending.slice(0, n);
    pending = pending.slice(n);
    const done = lineWaiter.done;
    lineWaiter = null;
    done(bytes);
  }

  function width(ch) {
    const c = ch.codePointAt(0);
    return (c >= 0x1100 && (c <= 0x115f || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3) ||
            (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
            (c >= 0xffe0 && c <= 0xffe6) || c >= 0x20000)) ? 2 : 1;
  }

  term.onData((data) => {
    if (keyWaiter) {
      // the key prompt takes one key: its first byte, Enter as a line end
      const first = data === '\r' ? 10 : encoder.encode(data)[0];
      const done = keyWaiter;
      keyWaiter = null;
      done(first);
      return;
    }
    for (const ch of data) {
      if (ch === '\r') {
        term.write('\r\n');
        const line = encoder.encode(lineBeingTyped + '\n');
        const joined = new Uint8Array(pending.length + line.length);
        joined.set(pending);
        joined.set(line, pending.length);
        pending = joined;
        lineBeingTyped = '';
        giveLine();
      } else if (ch === '\x7f' || ch === '\b') {
        const chars = Array.from(lineBeingTyped);
        const last = chars.pop();
        if (last !== undefined) {
          lineBeingTyped = chars.join('');
          term.write('\b \b'.repeat(width(last)));
        }
      } else if (ch >= ' ') {
        lineBeingTyped += ch;
        term.write(ch);
      }
    }
  });

  // Drawing a recorded frame (its format: src/view/recording.h). Scene units
  // -1..1 across the viewport; pixel rows from the top. A line along an axis
  // covers the pixels OpenGL gives it: positions snapped to its 1/256 pixel,
  // then the columns (rows) whose centres lie in [x - w/2, x + w/2), so that a
  // one-pixel line on a pixel boundary takes the column left of it (the row below).
  let W = 800, H = 800;
  const px = (x) => (x + 1) * W / 2;
  const py = (y) => (y + 1) * H / 2;          // up from the bottom, as OpenGL counts
  const snap = (v) => Math.round(v * 256) / 256;
  const first = (v, w) => Math.ceil(snap(v) - w / 2 - 0.5);  // first pixel covered across a line of w
  const along = (v) => Math.ceil(snap(v) - 0.5);              // first pixel at or after an end
  const colour = (a, k) => 'rgb(' + Math.round(a[k] * 255) + ',' + Math.round(a[k + 1] * 255) + ',' +
                                Math.round(a[k + 2] * 255) + ')';

  // a line from (ax, ay) to (bx, by) in pixels (y up), w pixels wide, as OpenGL
  // draws a wide line: w pixels across its minor axis, ends cut square to its major axis.
  function glLine(ax, ay, bx, by, w) {
    const lw = Math.max(1, Math.round(w));
    if (ax === bx || ay === by) {
      if (ax === bx) {
        const c0 = first(ax, lw);
        const r0 = along(Math.min(ay, by)), r1 = along(Math.max(ay, by));
        if (r1 > r0) ctx.fillRect(c0, H - r1, lw, r1 - r0);
      } else {
        const r0 = first(ay, lw);
        const c0 = along(Math.min(ax, bx)), c1 = along(Math.max(ax, bx));
        if (c1 > c0) ctx.fillRect(c0, H - r0 - lw, c1 - c0, lw);
      }
      return;
    }
    // one run of lw pixels across the line at each column (row) whose centre it passes
    if (Math.abs(bx - ax) >= Math.abs(by - ay)) {
      if (bx < ax) [ax, ay, bx, by] = [bx, by, ax, ay];
      const slope = (by - ay) / (bx - ax), c1 = along(bx);
      for (let c = along(ax); c < c1; c++) ctx.fillRect(c, H - first(ay + (c + 0.5 - ax) * slope, lw) - lw, 1, lw);
    } else {
      if (by < ay) [ax, ay, bx, by] = [bx, by, ax, ay];
      const slope = (bx - ax) / (by - ay), r1 = along(by);
      for (let r = along(ay); r < r1; r++) ctx.fillRect(first(ax + (r + 0.5 - ay) * slope, lw), H - 1 - r, lw, 1);
    }
  }

  // the outline or filled polygon of points (scene units, after turning by angle about 0 and moving to o).
  function shape(points, o, angle, fill, closed, lineWidth) {
    const c = Math.cos(angle), s = Math.sin(angle);
    const P = points.map(([x, y]) => [px(o[0] + c * x - s * y), py(o[1] + s * x + c * y)]);
    if (fill) {
      ctx.beginPath();
      P.forEach(([x, y], k) => (k === 0 ? ctx.moveTo(x, H - y) : ctx.lineTo(x, H - y)));
      ctx.closePath();
      ctx.fill();
      return;
    }
    const n = closed ? P.length : P.length - 1;
    for (let k = 0; k < n; k++) {
      const a = P[k], b = P[(k + 1) % P.length];
      glLine(a[0], a[1], b[0], b[1], lineWidth);
    }
  }

  const arcVertices = 120;
  const ring = (r, a0, step, n) => Array.from({ length: n }, (_, k) => [r * Math.cos(a0 + k * step), r * Math.sin(a0 + k * step)]);
  function capsulePoints(L, Wd) {
    const r = Wd / 2, h = L / 2, p = [[-h, r]];
    for (let k = 1; k < arcVertices; k++) { const a = Math.PI / 2 + k * Math.PI / arcVertices; p.push([-h + r * Math.cos(a), r * Math.sin(a)]); }
    p.push([-h, -r], [h, -r]);
    for (let k = 1; k < arcVertices; k++) { const a = -Math.PI / 2 + k * Math.PI / arcVertices; p.push([h + r * Math.cos(a), r * Math.sin(a)]); }
    p.push([h, r]);
    return p;
  }

  function drawFrame(f) {
    let at = 0;
    while (at + 2 <= f.length) {
      const op = f[at], n = f[at + 1], a = f.subarray(at + 2, at + 2 + n);
      at += 2 + n;
      if (a.length < n) break;
      switch (op) {
        case 0: W = a[2]; H = a[3]; break;
        case 1: ctx.fillStyle = colour(a, 0); ctx.fillRect(0, 0, W, H); break;
        case 2: ctx.fillStyle = colour(a, 5); glLine(px(a[0]), py(a[1]), px(a[2]), py(a[3]), a[4]); break;
        case 3: ctx.fillStyle = colour(a, 5); glLine(px(a[0]), py(a[1]), px(a[2]), py(a[3]), a[4] * 400); break;
        case 4: ctx.fillStyle = colour(a, 3); shape(ring(a[2], 0, 2 * Math.PI / arcVertices, arcVertices), [a[0], a[1]], 0, true); break;
        case 5: ctx.fillStyle = colour(a, 4); shape(ring(a[2], a[3], -Math.PI / arcVertices, arcVertices), [a[0], a[1]], 0, true); break;
        case 6: ctx.fillStyle = colour(a, 4); shape(ring(a[2], 0, 2 * Math.PI / arcVertices, arcVertices), [a[0], a[1]], 0, false, true, a[3]); break;
        case 7: ctx.fillStyle = colour(a, 5); shape(ring(a[2], a[3], -Math.PI / arcVertices, arcVertices), [a[0], a[1]], 0, false, false, a[4]); break;
        case 8: ctx.fillStyle = colour(a, 5); shape(capsulePoints(a[2], a[3]), [a[0], a[1]], a[4], true); break;
        case 9: ctx.fillStyle = colour(a, 6); shape(capsulePoints(a[2], a[3]), [a[0], a[1]], a[4], false, true, a[5]); break;
        case 10: ctx.fillStyle = colour(a, 5); shape([[0, 0], [a[2], 0], [a[2], a[3]], [0, a[3]]], [a[0], a[1]], a[4], true); break;
        case 11: ctx.fillStyle = colour(a, 6); shape([[0, 0], [a[2], 0], [a[2], a[3]], [0, a[3]]], [a[0], a[1]], a[4], false, true, a[5]); break;
        case 12: {
          const L = a[2], Wd = a[3], d = a[4], nose = a[5];
          ctx.fillStyle = colour(a, 7);
          shape([[-d, -Wd / 2], [L - d, -Wd / 2], [L - d + (Wd / 2) * Math.tan(nose), 0], [L - d, Wd / 2], [-d, Wd / 2]],
                [a[0], a[1]], a[6], true);
          break;
        }
        case 13: {
          const N = a[3], dx = a[4], dy = a[5];
          ctx.fillStyle = 'rgb(0,0,0)';
          for (let along = 0; along <= 1; along++)
            for (let i = -N; i <= N; i++) {
              const seg = along === 0 ? [[i * dx, -N * dy], [i * dx, N * dy]] : [[-N * dx, i * dy], [N * dx, i * dy]];
              shape(seg, [a[0], a[1]], a[2], false, false, i === 0 ? 2 : 1);
            }
          break;
        }
        case 14: {
          const count = a[7];
          let s = '';
          for (let k = 0; k < count; k++) s += String.fromCharCode(a[8 + k]);
          ctx.fillStyle = colour(a, 3);
          ctx.font = (a[2] === 1 ? 18 : 12) + 'px sans-serif';
          ctx.textBaseline = 'alphabetic';
          ctx.fillText(s, px(a[0]), H - py(a[1]));
          break;
        }
        case 15: {
          ctx.fillStyle = colour(a, 1);
          const count = a[5];
          for (let k = 0; k < count; k++) {
            const q = 6 + 4 * k;
            glLine(px(a[q]), py(a[q + 1]), px(a[q + 2]), py(a[q + 3]), a[0] * 400);
          }
          break;
        }
        case 16: {
          ctx.fillStyle = colour(a, 1);
          const count = a[5], disc = ring(a[0], 0, 2 * Math.PI / arcVertices, arcVertices);
          for (let k = 0; k < count; k++) shape(disc, [a[6 + 2 * k], a[7 + 2 * k]], 0, true);
          break;
        }
        default: break;  // a command this page does not know
      }
    }
  }

  // Calls of the program for the canvas: one at a time, none while it waits for the terminal.
  let frameAsked = false;
  let lastFrame = new Float64Array(0);  // a copy of the frame drawn last, for tests
  function call(name, args) {
    if (busy || sessionEnded || !Module.calledRun) return;
    const types = args.map(() => 'number');
    const r = Module.ccall(name, null, types, args, { async: true });
    if (r && r.then) r.then(() => { if (!busy && !sessionEnded) canvas.focus(); });
  }

  function download(name, blob) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  const page = {
    readLine(size, done) {
      busy = true;
      term.focus();
      readyResolve();
      lineWaiter = { size, done: (bytes) => { busy = false; done(bytes); } };
      giveLine();
    },
    readKey(done) {
      // as a terminal's key read: what was typed ahead is not the key
      pending = new Uint8Array(0);
      lineBeingTyped = '';
      busy = true;
      term.focus();
      readyResolve();
      keyWaiter = (key) => { busy = false; canvas.focus(); done(key); };
    },
    paintTurn(done) {
      const was = busy;
      busy = true;
      requestAnimationFrame(() => setTimeout(() => { busy = was; done(); }, 0));
    },
    write(bytes) {
      const text = decoder.decode(bytes, { stream: true });
      consoleText += text;
      term.write(text.replace(/\n/g, '\r\n'));
    },
    draw(frame) { lastFrame = frame.slice(); drawFrame(frame); },
    requestFrame() {
      if (frameAsked) return;
      frameAsked = true;
      requestAnimationFrame(() => { frameAsked = false; call('webredraw', []); });
    },
    setTimer(ms, fn, value) { setTimeout(() => call('webtimer', [fn, value]), ms); },
    download(name, bytes, png) {
      if (png) canvas.toBlob((blob) => download(name, blob), 'image/png');
      else download(name, new Blob([bytes], { type: name.endsWith('.svg') ? 'image/svg+xml' : 'text/csv' }));
    },
    ended() {
      sessionEnded = true;
      document.getElementById('again').hidden = false;
    },
  };

  canvas.addEventListener('keydown', (e) => {
    let key = -1;
    if (e.ctrlKey && (e.key === 's' || e.key === 'S')) key = 19;
    else if (e.key === 'Escape') key = 27;
    else if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) key = e.key.charCodeAt(0);
    if (key < 0 || key > 126) return;
    e.preventDefault();
    call('webkey', [key]);
  });
  const at = (e) => { const r = canvas.getBoundingClientRect(); return [Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top)]; };
  canvas.addEventListener('mousedown', (e) => { if (e.button === 0) { canvas.focus(); call('webmouse', [0, 1, ...at(e)]); } });
  window.addEventListener('mouseup', (e) => { if (e.button === 0) call('webmouse', [0, 0, ...at(e)]); });
  canvas.addEventListener('mousemove', (e) => { if (e.buttons & 1) call('webmotion', at(e)); });
  canvas.addEventListener('wheel', (e) => { e.preventDefault(); if (e.deltaY !== 0) call('webwheel', [e.deltaY < 0 ? 1 : -1, ...at(e)]); }, { passive: false });
  document.getElementById('again').addEventListener('click', () => location.reload());
  document.getElementById('samples').addEventListener('click', () => call('websamples', []));

  // For tests: the program's standard output so far; the first prompt; the
  // recorded frame drawn last; whether a read waits for the terminal.
  window.agvsim = { consoleText: () => consoleText, ready, frame: () => Array.from(lastFrame),
                    waiting: () => lineWaiter !== null || keyWaiter !== null };
  window.Module = {
    arguments: lang === 'en' ? ['--lang', 'en'] : [],
    agvPage: page,
    print: (s) => console.log(s),
    printErr: (s) => { term.write(s.replace(/\n/g, '\r\n') + '\r\n'); console.error(s); },
  };
})();
