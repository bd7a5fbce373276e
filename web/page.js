// The page around the program: the terminal (its console), the canvas (its
// window), the keys to tap and the buttons. The program's routines in
// web/library.js call the handlers of agvPage; the page calls the program's
// exported routines for the canvas's events, one at a time, never while the
// program waits for the terminal. A query (?path=..&params=..&fn=..) is typed
// into the dialogue as a user would type it; the address bar follows the run.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  // the language asked for: a known one at the start of the value, whatever follows dropped
  const langAsked = (/^(en|ja)/.exec(params.get('lang') || '') || [null])[0];
  const lang = langAsked === 'en' ? 'en' : 'ja';

  // The page's own texts in both languages (the program's texts come from the program).
  const labels = {
    heading: { ja: 'agvsim — 無人搬送車の経路追従フィードバック制御', en: 'agvsim — path-following feedback control of automated guided vehicles' },
    howto: { ja: 'ターミナルでダイアログが尋ねる数値を入力し，Enterで確定する（複数の数値は空白で区切る．例：1 2 2．スマートフォンではキーボードの数字・記号の面に数字，.，-がある）．キャンバスの操作キーはその下のボタンでも押せる',
             en: 'type the numbers the dialogue asks for in the terminal, each answer ended with Enter (several numbers separated by spaces, as in 1 2 2; on a phone the keyboard\'s number and symbol page has the digits, "." and "-"); the window keys are also the buttons under the canvas' },
    theory: { ja: '理論の解説', en: 'the theory behind it' },
    samples: { ja: 'サンプルを保存', en: 'samples CSV' },
    again: { ja: 'もう一度', en: 'start again' },
    samplesTitle: { ja: '表示中の走行のサンプル（CSVファイル）をダウンロード', en: 'download the samples of the runs on screen as a CSV file' },
    linkTitle: { ja: 'この走行を開くリンクをコピー', en: 'copy a link that opens this run' },
    againTitle: { ja: 'ページを始めから開き直す', en: 'open the page anew, with no run' },
    link: { ja: 'この走行へのリンク', en: 'link to this run' },
    copied: { ja: 'リンクをコピーした：', en: 'link copied: ' },
    copyThis: { ja: 'このリンクをコピーする：', en: 'copy this link: ' },
    noRun: { ja: '走行はまだない', en: 'no run yet' },
    placeholder: { ja: 'ダイアログに答えると，ここに走行が描かれる', en: 'the runs are drawn here once the dialogue is answered' },
    mustServe: { ja: 'このページはファイルとして開いても動かない．ブラウザはfile://からプログラム（WebAssembly）を読み込まないので，Webサーバから開く必要がある．ターミナルで次の1行を実行する：',
                 en: 'This page does not run when opened as a file: browsers do not load its program (WebAssembly) from file://, so it must be served by a web server. Run this one line in a terminal:' },
    thenOpen: { ja: 'そしてブラウザで http://127.0.0.1:8000/ を開く（Ctrl-Cで止まる）．', en: 'then open http://127.0.0.1:8000/ in the browser (Ctrl-C stops it).' },
    space: { ja: 'スペース', en: 'Space' },
    save: { ja: '保存', en: 'save' },
    quit: { ja: '終了', en: 'quit' },
    refusedControl: { ja: 'リンクの%s=は入力しない：制御文字を含む', en: 'the link\'s %s= is not typed: it holds a control character' },
    refusedCount: { ja: 'リンクの%s=は入力しない：数値が%n個あるが，ここで答えるのは%k個',
                    en: 'the link\'s %s= is not typed: it gives %n numbers where the dialogue takes %k' },
    loading: { ja: '読み込み中…', en: 'loading …' },
    helpHeading: { ja: 'キャンバスの操作キー', en: 'The canvas\'s keys' },
    helpButtons: { ja: 'キーはキャンバスの下のボタンでも押せる．キャンバスでは1本指のドラッグが経路図を動かし，2本指のピンチが拡大・縮小する．', en: 'Each key is also a button under the canvas. On the canvas one finger drags the path view, two fingers pinch it in and out.' },
    helpMouse: { ja: 'マウスでは，ホイールがポインタの位置を中心に拡大・縮小し，左ボタンのドラッグが経路図を動かす．', en: 'With a mouse the wheel zooms about the pointer and a drag with the left button moves the path view.' },
  };
  // What each key of the canvas does, for its button's name and tooltip and the page's key help.
  const keyTexts = {
    '1': { ja: '2DW1Cを表示', en: 'show the 2DW1C' },
    '2': { ja: '1FDW1FSを表示', en: 'show the 1FDW1FS' },
    '3': { ja: '1RDW1FSを表示', en: 'show the 1RDW1FS' },
    'P': { ja: '方式P（経路既知）', en: 'scheme P (path known)' },
    'd': { ja: '方式d（経路未知）', en: 'scheme d (path unknown)' },
    'D': { ja: '方式D（経路未知・曲率推定）', en: 'scheme D (path unknown, curvature estimated)' },
    'u': { ja: '古典的追従法：ピュアパシュート', en: 'the classic tracker pure pursuit' },
    'n': { ja: '古典的追従法：スタンレー', en: 'the classic tracker Stanley' },
    'm': { ja: '自分の制御則（「実行」のあと）', en: 'your own law (after its Run)' },
    'v': { ja: 'この機構の5方式を比較，または戻る', en: 'compare all five schemes of the mechanism, or back' },
    'g': { ja: '制御則が目指す点（R，G，F）を表示', en: 'mark what the law steers by: R, pursuit\'s G, Stanley\'s F' },
    's': { ja: 'アニメーションを進める', en: 'advance the animation' },
    ' ': { ja: '実時間で再生，または停止', en: 'play the motion in real time, or stop it' },
    '0': { ja: '動きの始めに戻る', en: 'back to the start of the motion' },
    '+': { ja: '再生速度を2倍にする', en: 'double the playback speed' },
    '-': { ja: '再生速度を半分にする', en: 'halve the playback speed' },
    'a': { ja: '表示中の走行を経路図に収める', en: 'fit the shown runs into the path view' },
    'w': { ja: '経路図を縮小', en: 'zoom the path view out' },
    'W': { ja: '経路図を拡大', en: 'zoom the path view in' },
    'x': { ja: '経路図を左へ', en: 'move the path view left' },
    'X': { ja: '経路図を右へ', en: 'move the path view right' },
    'y': { ja: '経路図を下へ', en: 'move the path view down' },
    'Y': { ja: '経路図を上へ', en: 'move the path view up' },
    'c': { ja: '新しい経路とfnをターミナルで入力', en: 'a new path and fn, in the terminal' },
    'f': { ja: '同じ経路で新しいfnをターミナルで入力', en: 'a new fn for the same path, in the terminal' },
    'o': { ja: '初期偏差・操舵の制限・センサをターミナルで入力', en: 'initial offset, steering limits and sensor, in the terminal' },
    'h': { ja: 'キーの説明を表示，または隠す', en: 'show or hide the key help' },
    '?': { ja: 'キーの説明を表示，または隠す', en: 'show or hide the key help' },
    '\x13': { ja: 'キャンバスを.pngと.svgで保存', en: 'save the canvas as .png and .svg' },
    '\x1b': { ja: 'セッションを終了', en: 'end the session' },
  };
  const label = (name) => labels[name][lang];
  document.documentElement.lang = lang;
  for (const e of document.querySelectorAll('[data-label]')) e.textContent = label(e.dataset.label);
  // the theory in the page's language
  if (lang === 'ja') document.getElementById('theory').setAttribute('href', 'theory-ja.html');
  // the page's own buttons: a tooltip and a name that say what each does
  for (const e of document.querySelectorAll('button[data-title]')) {
    e.title = label(e.dataset.title);
    e.setAttribute('aria-label', label(e.dataset.title));
  }

  // Opened from disk the program cannot load: say so in plain words, with the command.
  if (location.protocol === 'file:') {
    const folder = decodeURIComponent(location.pathname.replace(/\/[^/]*$/, '')) || '.';
    document.getElementById('serveCommand').textContent =
      "python3 -m http.server --bind 127.0.0.1 --directory '" + folder.replace(/'/g, "'\\''") + "' 8000";
    document.getElementById('served').hidden = false;
    document.getElementById('lab').hidden = true;
    document.getElementById('howto').hidden = true;
    document.getElementById('loading').hidden = true;
    window.agvsim = { served: false };
    return;
  }

  const canvas = document.getElementById('window');
  const ctx = canvas.getContext('2d');
  const consoleBox = document.getElementById('console');
  const fontSize = 13;
  const term = new Terminal({ cols: 90, rows: 42, convertEol: false, scrollback: 5000,
                              fontFamily: 'monospace', fontSize });
  term.open(consoleBox);
  term.focus();

  // Until the first frame the canvas says what will appear there.
  (function placeholder() {
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, 800, 800);
    ctx.fillStyle = '#777';
    ctx.font = '24px sans-serif';
    ctx.textAlign = 'center';
    ctx.fillText(label('placeholder'), 400, 400, 760);
    ctx.textAlign = 'start';
  })();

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
  // them; the line being typed is edited locally and echoed once, as a
  // terminal's line discipline does: Enter hands it over and ends its line.
  let pending = new Uint8Array(0);
  let line = [];             // the characters of the line being typed
  let cursor = 0;            // the cursor's place among them
  let lineWaiter = null;     // {size, done} while a line read waits
  let keyWaiter = null;      // done(key) while a key read waits
  let busy = false;          // a read waits, or the program has its turn to paint
  let answeredSinceTurn = false;  // a line was given to the program since it last gave the page a turn
  let sessionEnded = false;
  let inDialogue = false;    // from a line read to the key that ends its pass: the canvas's keys do nothing

  function giveLine() {
    if (!lineWaiter || pending.length === 0) return;
    const n = Math.min(lineWaiter.size, pending.length);
    const bytes = pending.slice(0, n);
    pending = pending.slice(n);
    const done = lineWaiter.done;
    lineWaiter = null;
    done(bytes);
  }

  // the cells a character takes in the terminal: 2 for the wide East Asian ones
  function width(ch) {
    const c = ch.codePointAt(0);
    return (c >= 0x1100 && (c <= 0x115f || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3) ||
            (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
            (c >= 0xffe0 && c <= 0xffe6) || c >= 0x20000)) ? 2 : 1;
  }
  const cells = (chars) => chars.reduce((n, c) => n + width(c), 0);
  // The page writes to the terminal only printable text: no C0 or C1 control, no DEL.
  const controlCharacter = /[\x00-\x1f\x7f-\x9f]/;
  const printable = (ch) => !controlCharacter.test(ch);
  const back = (n) => (n > 0 ? '\x1b[' + n + 'D' : '');
  const forth = (n) => (n > 0 ? '\x1b[' + n + 'C' : '');

  // A line for the program's read: queued, and given to a read that waits.
  function queueLine(text) {
    const bytes = encoder.encode(text + '\n');
    const joined = new Uint8Array(pending.length + bytes.length);
    joined.set(pending);
    joined.set(bytes, pending.length);
    pending = joined;
    giveLine();
  }
  // An answer typed for the user (a link's): shown as typed, then Enter.
  function enterLine(text) {
    term.write(text + '\r\n');
    queueLine(text);
  }

  // The editing of the line being typed; each writes what changed on screen.
  function insertText(text) {
    const chars = Array.from(text).filter(printable);
    if (chars.length === 0) return;
    const tail = line.slice(cursor);
    line.splice(cursor, 0, ...chars);
    cursor += chars.length;
    term.write(chars.join('') + tail.join('') + back(cells(tail)), keepCursorInView);
  }
  function deleteAt(k) {  // the character at k, the cursor then before it
    if (k < 0 || k >= line.length) return;
    const w = width(line[k]), moved = cells(line.slice(k, cursor));
    line.splice(k, 1);
    cursor = k;
    const tail = line.slice(k);
    term.write(back(moved) + tail.join('') + ' '.repeat(w) + back(cells(tail) + w), keepCursorInView);
  }
  function moveTo(k) {
    k = Math.max(0, Math.min(line.length, k));
    const step = k < cursor ? back(cells(line.slice(k, cursor))) : forth(cells(line.slice(cursor, k)));
    cursor = k;
    if (step) term.write(step, keepCursorInView);
  }
  function endLine() {
    moveTo(line.length);
    const text = line.join('');
    line = [];
    cursor = 0;
    term.write('\r\n');
    queueLine(text);
  }
  // the keys that edit the line, by the sequences the terminal sends for them;
  // the arrows up and down (a shell's history) and every other sequence do nothing
  const editingKeys = {
    '\x1b[D': () => moveTo(cursor - 1), '\x1bOD': () => moveTo(cursor - 1),
    '\x1b[C': () => moveTo(cursor + 1), '\x1bOC': () => moveTo(cursor + 1),
    '\x1b[H': () => moveTo(0), '\x1bOH': () => moveTo(0), '\x1b[1~': () => moveTo(0),
    '\x1b[F': () => moveTo(line.length), '\x1bOF': () => moveTo(line.length), '\x1b[4~': () => moveTo(line.length),
    '\x1b[3~': () => deleteAt(cursor),
  };
  // one escape sequence at the start of s: a CSI or SS3 key, an OSC string to its end, or ESC and one byte
  const escapeSequence = /^\x1b(?:\[[0-?]*[ -/]*[@-~]?|O.?|\][^\x07\x1b]*(?:\x07|\x1b\\)?|[\s\S]?)/;

  term.onData((data) => {
    if (keyWaiter) {
      // the key prompt takes one key: its first byte, Enter as a line end
      takeKey(data === '\r' ? 10 : encoder.encode(data)[0]);
      return;
    }
    // what was typed, pasted or composed: text is inserted once; a control
    // character or escape sequence in it edits the line or is dropped
    let i = 0;
    while (i < data.length) {
      const ch = data[i];
      if (ch === '\x1b') {
        const seq = escapeSequence.exec(data.slice(i))[0];
        if (editingKeys[seq]) editingKeys[seq]();
        i += seq.length;
      } else if (ch === '\r' || ch === '\n') {
        endLine();
        i += ch === '\r' && data[i + 1] === '\n' ? 2 : 1;
      } else if (ch === '\x7f' || ch === '\b') {
        deleteAt(cursor - 1);
        i++;
      } else {
        let j = i;
        while (j < data.length && !controlCharacter.test(data[j])) j++;
        insertText(data.slice(i, Math.max(j, i + 1)));
        i = Math.max(j, i + 1);
      }
    }
  });

  // The terminal's width follows its box, but never below the widest line the
  // program wrote and room for an answer after it: its lines break where the
  // program breaks them, and the box scrolls sideways instead.
  let widestLine = 0;       // cells of the widest line written so far
  const answerRoom = 24;    // cells kept right of it for an answer typed after a prompt
  let openLine = 0;         // cells of the line being written
  function cellSize() {
    const m = document.createElement('canvas').getContext('2d');
    m.font = fontSize + 'px monospace';
    const dims = term._core && term._core._renderService && term._core._renderService.dimensions;
    const w = dims && dims.css && dims.css.cell.width ? dims.css.cell.width : m.measureText('M').width;
    const h = dims && dims.css && dims.css.cell.height ? dims.css.cell.height : Math.ceil(fontSize * 1.2);
    return [w, h];
  }
  function fitTerminal() {
    const [cw, ch] = cellSize();
    const box = consoleBox.getBoundingClientRect();
    const cols = Math.max(widestLine + answerRoom, Math.floor((box.width - 14) / cw), 20);
    const rows = Math.max(Math.floor((consoleBox.clientHeight - (consoleBox.scrollWidth > consoleBox.clientWidth ? 14 : 0)) / ch), 8);
    if (cols !== term.cols || rows !== term.rows) term.resize(cols, rows);
  }
  function measureWritten(text) {
    let grew = false;
    for (const c of text) {
      if (c === '\n' || c === '\r') { openLine = 0; continue; }
      if (c === '\b') { if (openLine > 0) openLine--; continue; }
      openLine += width(c);
      if (openLine > widestLine) { widestLine = openLine; grew = true; }
    }
    return grew;
  }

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

  // Calls of the program for the canvas: one at a time, none while it waits
  // for the terminal. Each returns a promise of its end (at once when dropped).
  let frameAsked = false;
  let lastFrame = new Float64Array(0);  // a copy of the frame drawn last, for tests
  let painting = false;  // the program gave the page a turn to paint and goes on after it
  const afterPaint = [];  // calls that came meanwhile
  function call(name, args) {
    // a key pressed while the page paints a line of the program's (the one that
    // ends a pass, say) is the program's once it goes on, not lost
    if (painting && !sessionEnded) return new Promise((resolve) => afterPaint.push(() => resolve(call(name, args))));
    if (busy || sessionEnded || !Module.calledRun) return Promise.resolve(false);
    const types = args.map(() => 'number');
    const r = Module.ccall(name, null, types, args, { async: true });
    return Promise.resolve(r).then(() => {
      // the canvas takes the keys again, unless the user writes a law meanwhile
      const writing = document.activeElement && document.activeElement.closest('#lawPanel');
      if (!busy && !sessionEnded && !writing) canvas.focus();
      return true;
    });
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

  // --- a link to the run ------------------------------------------------------
  // The address bar holds the run on screen: the program's own account of it
  // (path, params, fn, agv, scheme, offset and limits) in the query, the
  // language as it was asked for, and the fragment as it is (what the page
  // carries beside the run). Nothing else of the query is kept.
  function runAddress() {
    if (busy || !Module.calledRun) return null;
    const q = Module.ccall('webrunquery', 'string', [], []);
    if (!q) return null;
    return location.pathname + '?' + q + (langAsked !== null ? '&lang=' + langAsked : '') + location.hash;
  }
  function followRun() {
    const address = runAddress();
    if (address === null || typing) return;
    if (address !== location.pathname + location.search + location.hash) {
      // a note of the last run's link would name another run now
      document.getElementById('linkNote').textContent = '';
    }
    history.replaceState(null, '', address);
  }

  // --- the query typed into the dialogue ----------------------------------------
  // Each value of the address is one answer, typed at its prompt as the user
  // would type it (shown, then Enter). Before anything is typed each value is
  // checked: printable text only, and as many numbers as its prompt takes (the
  // program says how many constants a path has). The first value refused is
  // said in one line naming it, at its prompt, and the user answers from there.
  // A prompt asked a second time in the same pass means the program refused an
  // answer: the rest of the query is dropped, and the user goes on with the
  // ordinary dialogue after the program's own message.
  const script = [];   // steps still to type: {line, values}, {key}, {windowKey}, {refused}
  let typing = false;  // the query is being typed
  let answered = [];   // the prompts answered in this pass (their last line)
  const promptOf = () => consoleText.slice(consoleText.lastIndexOf('\n') + 1);
  const numbersIn = (v) => v.split(/[\s,]+/).filter((t) => t !== '').length;
  (function queryScript() {
    const path = params.get('path');
    if (path === null) return;
    typing = true;
    // each value: its name, and the numbers its prompt takes ('constants': as many as the path has)
    const answers = [['path', 1], ['params', 'constants'], ['fn', 1]];
    for (const [name, numbers] of answers) {
      const a = params.get(name);
      if (a === null) return;  // the user answers from here on
      script.push({ line: a.replace(/,/g, ' '), values: [{ name, value: a, numbers }] });
    }
    script.push({ key: 10 });
    const value = (name, numbers) => (params.get(name) !== null ? [{ name, value: params.get(name), numbers }] : []);
    const offset = params.get('offset'), steerMax = params.get('steer-max'), steerRate = params.get('steer-rate-max');
    const delay = params.get('delay'), noise = params.get('noise');
    if (offset !== null || steerMax !== null || steerRate !== null || delay !== null || noise !== null) {
      script.push({ windowKey: 'o'.charCodeAt(0) });
      script.push({ line: offset !== null ? offset.replace(/,/g, ' ') : '0 0', values: value('offset', 2) });
      script.push({ line: [steerMax, steerRate].filter((v) => v !== null).join(' '),
                    values: [...value('steer-max', 1), ...value('steer-rate-max', 1)] });
      // the sensor: its delay [ms] and noise [m],[deg], or Enter that keeps it
      const sensor = delay !== null || noise !== null
        ? [delay !== null ? delay : '0', noise !== null ? noise.replace(/,/g, ' ') : '0 0'].join(' ') : '';
      script.push({ line: sensor, values: [...value('delay', 1), ...value('noise', 2)] });
      script.push({ key: 10 });
    }
    // a known key, and whatever follows it dropped
    const agv = /^[1-3]/.exec(params.get('agv') || ''), scheme = /^[PdDun]/.exec(params.get('scheme') || '');
    if (agv) script.push({ windowKey: agv[0].charCodeAt(0) });
    if (scheme) script.push({ windowKey: scheme[0].charCodeAt(0) });
    // what the canvas showed of the run: all five schemes ('v'), the law's marks
    // ('g'), then the path view's zoom and pan and the animation's steps
    if (/^1/.test(params.get('compare') || '')) script.push({ windowKey: 'v'.charCodeAt(0) });
    if (/^1/.test(params.get('marks') || '')) script.push({ windowKey: 'g'.charCodeAt(0) });
    const view = params.get('view'), steps = params.get('steps');
    if (view !== null || steps !== null)
      script.push({ view: (view || '').split(','), steps: (steps || '0,0').split(','),
                    values: [...value('view', 3), ...value('steps', 2)] });
  })();
  // why a value is no answer of its prompt, or '' (constants: the numbers the path has, -1 unknown)
  function refusal(v, constants) {
    if (controlCharacter.test(v.value)) return label('refusedControl').replace('%s', v.name);
    const wanted = v.numbers === 'constants' ? constants : v.numbers;
    const given = numbersIn(v.value);
    if (wanted >= 0 && given !== wanted)
      return label('refusedCount').replace('%s', v.name).replace('%n', given).replace('%k', wanted);
    return '';
  }
  // Once the program is loaded (before it starts): the first refused value
  // ends the script, and its line is said at its prompt.
  function checkQuery() {
    const path = params.get('path');
    const I = path !== null && /^\s*\d{1,6}\s*$/.test(path) ? +path : -1;
    const constants = I > 0 ? Module.ccall('webconstantcount', 'number', ['number'], [I]) : -1;
    for (let k = 0; k < script.length; k++) {
      for (const v of script[k].values || []) {
        const why = refusal(v, constants);
        if (why) {
          script.splice(k, script.length - k, { refused: why });
          return;
        }
      }
    }
  }
  function stopTyping() {
    script.length = 0;
    typing = false;
  }
  // at a line read: the next answer, unless this prompt was answered already
  function typeLine() {
    if (!typing) return;
    const prompt = promptOf();
    if (script.length > 0 && 'refused' in script[0]) {
      // the refusal, then the prompt once more, as the program asks again after its own
      const said = '\n' + script[0].refused + '\n' + prompt;
      measureWritten(said);
      fitTerminal();
      term.write(said.replace(/\n/g, '\r\n'));
      stopTyping();
      return;
    }
    if (script.length === 0 || !('line' in script[0]) || answered.includes(prompt)) {
      stopTyping();
      return;
    }
    answered.push(prompt);
    const step = script.shift();
    setTimeout(() => enterLine(step.line), 0);
  }
  function typeKey() {
    if (!typing) return;
    if (script.length === 0 || !('key' in script[0])) {
      stopTyping();
      return;
    }
    const step = script.shift();
    answered = [];
    setTimeout(() => { if (keyWaiter) takeKey(step.key); }, 0);
  }
  // between passes: the window keys of the query, then the address of the run
  function whenIdle(fn) {
    if (busy || !Module.calledRun) setTimeout(() => whenIdle(fn), 10);
    else fn();
  }
  function typeWindowKeys() {
    if (typing && script.length > 0 && 'windowKey' in script[0]) {
      const step = script.shift();
      sendKey(step.windowKey).then(() => whenIdle(typeWindowKeys));
      return;
    }
    if (typing && script.length > 0 && 'view' in script[0]) {
      const step = script.shift();
      const [zoom, panX, panY] = step.view.length === 3 ? step.view.map(Number) : [NaN, NaN, NaN];
      call('webshowview', [zoom, panX, panY, Math.trunc(+step.steps[0]) || 0, Math.trunc(+step.steps[1]) || 0])
        .then(() => whenIdle(typeWindowKeys));
      return;
    }
    if (typing && script.length === 0) typing = false;
    followRun();
  }

  // The prompt the user answers: the terminal's cursor line scrolled into the
  // screen (a phone shows the terminal below the canvas), the terminal's
  // sideways scroll back at its left edge unless the cursor would leave it,
  // and the focus in the terminal (so a phone opens its keyboard).
  // a cell's width as the terminal draws it [CSS px]
  const shownCell = () => consoleBox.querySelector('.xterm-screen').getBoundingClientRect().width / term.cols;
  function keepCursorInView() {
    const cw = shownCell();
    const x = term.buffer.active.cursorX * cw;
    const box = consoleBox;
    if (x + 2 * cw > box.scrollLeft + box.clientWidth) box.scrollLeft = x + 2 * cw - box.clientWidth;
    else if (x < box.scrollLeft) box.scrollLeft = Math.max(0, x - 2 * cw);
  }
  function showPrompt() {
    term.focus();
    term.write('', () => requestAnimationFrame(() => {
      if (typing && !(script.length > 0 && 'refused' in script[0]) && !keyWaiter) return;
      term.scrollToBottom();
      const [, ch] = cellSize();
      const cw = shownCell();
      const b = term.buffer.active;
      consoleBox.scrollLeft = Math.max(0, b.cursorX * cw + 2 * cw - consoleBox.clientWidth);
      const screen = consoleBox.querySelector('.xterm-screen').getBoundingClientRect();
      const top = screen.top + b.cursorY * ch, bottom = top + ch;
      const height = window.visualViewport ? window.visualViewport.height : window.innerHeight;
      if (bottom + 8 > height) window.scrollBy(0, bottom + 8 - height);
      else if (top < 0) window.scrollBy(0, top - 8);
    }));
  }

  // The canvas's keys act only between the dialogue's passes; at the key that
  // ends a pass a button is that key. Otherwise they show they do nothing.
  function updateKeys() {
    const off = sessionEnded || !mainEnded && !keyWaiter || inDialogue && !keyWaiter;
    for (const b of keysBox.querySelectorAll('button')) b.disabled = off;
  }
  function takeKey(key) {
    const done = keyWaiter;
    keyWaiter = null;
    done(key);
  }

  const page = {
    readLine(size, done) {
      busy = true;
      inDialogue = true;
      updateKeys();
      readyResolve();
      lineWaiter = { size, done: (bytes) => { busy = false; answeredSinceTurn = true; done(bytes); } };
      giveLine();
      if (lineWaiter) {
        typeLine();
        showPrompt();
      }
    },
    readKey(done) {
      // as a terminal's key read: what was typed ahead is not the key
      pending = new Uint8Array(0);
      line = [];
      cursor = 0;
      busy = true;
      readyResolve();
      keyWaiter = (key) => {
        busy = false;
        inDialogue = false;
        canvas.focus();
        // the run the dialogue computed, whole on a screen where the terminal lies below the canvas
        if (narrowScreen()) canvas.scrollIntoView({ block: 'nearest' });
        done(key);
        updateKeys();
        // the first pass ends with the program's start-up; later ones inside a key's call
        if (!mainEnded) whenIdle(() => { mainEnded = true; updateKeys(); typeWindowKeys(); });
      };
      updateKeys();
      typeKey();
      showPrompt();
    },
    paintTurn(done) {
      const was = busy;
      busy = true;
      painting = true;
      const resume = () => requestAnimationFrame(() => setTimeout(() => {
        busy = was;
        painting = false;
        done();
        // the calls that came while the page painted, now that the program
        // has run on to its next wait (or its end)
        for (const later of afterPaint.splice(0)) later();
      }, 0));
      // The terminal takes in what it was given in a task of its own. The
      // first turn after an answer waits until it has, so that the report of
      // what was asked and the "computing" line are on screen before the
      // computation; a progress line shows at the frame after.
      if (!answeredSinceTurn) {
        resume();
        return;
      }
      answeredSinceTurn = false;
      term.write('', resume);
    },
    write(bytes) {
      const text = decoder.decode(bytes, { stream: true });
      consoleText += text;
      if (measureWritten(text)) fitTerminal();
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
      updateKeys();
      document.getElementById('again').hidden = false;
    },
  };
  let mainEnded = false;

  // One window key, from the keyboard, a button or the query: as the desktop's
  // window receives it; afterwards the address bar follows the run. A key
  // pressed while the program paints (the turn it takes after its text) waits
  // for it, after the keys before it, as a window's keys wait in its queue;
  // one pressed while the dialogue has the terminal does nothing.
  let keysWaiting = Promise.resolve();
  function sendKey(key) {
    if (inDialogue || sessionEnded) return Promise.resolve(false);
    const sent = keysWaiting.then(() => new Promise((go) => whenIdle(go))).then(() => call('webkey', [key])).then((done) => {
      if (done && !typing) whenIdle(followRun);
      return done;
    });
    keysWaiting = sent.then(() => {}, () => {});
    return sent;
  }

  canvas.addEventListener('keydown', (e) => {
    let key = -1;
    if (e.ctrlKey && (e.key === 's' || e.key === 'S')) key = 19;
    else if (e.key === 'Escape') key = 27;
    else if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) key = e.key.charCodeAt(0);
    if (key < 0 || key > 126) return;
    e.preventDefault();
    if (!busy && !sessionEnded && pageHelp(key)) return;
    sendKey(key);
  });

  // The keys to tap: each button is its key pressed on the canvas.
  const keyRows = [['1', '2', '3'], ['P', 'd', 'D'], ['u', 'n', 'm', 'v'], ['g'], ['s', ' ', '0', '+', '-'],
                   ['a', 'w', 'W'], ['x', 'X', 'y', 'Y'], ['c', 'f', 'o'], ['h', '?'], ['\x13'], ['\x1b']];
  const keysBox = document.getElementById('keys');
  const keyName = (k) => (k === ' ' ? label('space') : k === '-' ? '−' : k === '\x13' ? label('save') + ' (Ctrl+S)'
                        : k === '\x1b' ? label('quit') + ' (Esc)' : k);
  for (const group of keyRows) {
    for (const k of group) {
      const b = document.createElement('button');
      b.type = 'button';
      b.disabled = true;  // until the program asks for its first key
      b.dataset.key = String(k.charCodeAt(0));
      b.textContent = keyName(k);
      b.title = keyTexts[k][lang];
      b.setAttribute('aria-label', keyTexts[k][lang]);
      // the canvas keeps the focus: the key acts on it as typed there
      b.addEventListener('pointerdown', (e) => e.preventDefault());
      b.addEventListener('click', () => {
        const key = +b.dataset.key;
        if (keyWaiter) { takeKey(key); return; }  // the key that ends the dialogue's pass
        if (!busy) canvas.focus();
        if (!pageHelp(key)) sendKey(key);
      });
      keysBox.appendChild(b);
    }
    const gap = document.createElement('span');
    gap.className = 'gap';
    keysBox.appendChild(gap);
  }

  // The key help on a screen narrower than the canvas's 800 pixels, where the
  // canvas's own box of it would be too small to read: part of the page, in
  // its language, with the buttons and touch. 'h' and '?' show and hide it.
  const helpBox = document.getElementById('keyHelp');
  (function fillHelp() {
    const heading = document.createElement('h2');
    heading.textContent = label('helpHeading');
    const list = document.createElement('dl');
    for (const group of keyRows) {
      const dt = document.createElement('dt');
      dt.textContent = group.map(keyName).join(' ');
      const dd = document.createElement('dd');
      dd.textContent = group.map((k) => keyTexts[k][lang]).filter((t, i, all) => all.indexOf(t) === i).join('; ');
      list.append(dt, dd);
    }
    const touch = document.createElement('p');
    touch.textContent = label('helpButtons') + ' ' + label('helpMouse');
    helpBox.append(heading, list, touch);
  })();
  const narrowScreen = () => window.innerWidth < canvas.width;
  function pageHelp(key) {
    if ((key !== 104 && key !== 63) || !narrowScreen()) return false;
    helpBox.hidden = !helpBox.hidden;
    if (!helpBox.hidden) helpBox.scrollIntoView({ block: 'nearest' });
    return true;
  }

  // Canvas pixels of an event, whatever size the canvas is shown at.
  const at = (e) => {
    const r = canvas.getBoundingClientRect();
    return [Math.min(799, Math.max(0, Math.floor((e.clientX - r.left) * canvas.width / r.width))),
            Math.min(799, Math.max(0, Math.floor((e.clientY - r.top) * canvas.height / r.height)))];
  };
  canvas.addEventListener('mousedown', (e) => { if (e.button === 0) { canvas.focus(); call('webmouse', [0, 1, ...at(e)]); } });
  window.addEventListener('mouseup', (e) => { if (e.button === 0) call('webmouse', [0, 0, ...at(e)]); });
  canvas.addEventListener('mousemove', (e) => { if (e.buttons & 1) call('webmotion', at(e)); });
  canvas.addEventListener('wheel', (e) => { e.preventDefault(); if (e.deltaY !== 0) call('webwheel', [e.deltaY < 0 ? 1 : -1, ...at(e)]); }, { passive: false });

  // Touch: a tap focuses the canvas; one finger drags the view as the mouse
  // does; two fingers pinch it, one wheel notch per step of the zoom factor.
  const notch = 1 / 0.9;  // the scale of one wheel notch (the keys' zoom factor)
  let dragging = null;    // [x, y] of the finger that drags
  let pinch = null;       // {distance} at the last notch
  const mid = (t) => ({ clientX: (t[0].clientX + t[1].clientX) / 2, clientY: (t[0].clientY + t[1].clientY) / 2 });
  const spread = (t) => Math.hypot(t[0].clientX - t[1].clientX, t[0].clientY - t[1].clientY);
  canvas.addEventListener('touchstart', (e) => {
    e.preventDefault();
    canvas.focus();
    if (e.touches.length === 1) {
      dragging = at(e.touches[0]);
      call('webmouse', [0, 1, ...dragging]);
    } else if (e.touches.length === 2) {
      if (dragging) { call('webmouse', [0, 0, ...dragging]); dragging = null; }
      pinch = { distance: spread(e.touches) };
    }
  }, { passive: false });
  canvas.addEventListener('touchmove', (e) => {
    e.preventDefault();
    if (dragging && e.touches.length === 1) {
      dragging = at(e.touches[0]);
      call('webmotion', dragging);
    } else if (pinch && e.touches.length === 2) {
      const d = spread(e.touches), c = at(mid(e.touches));
      while (d >= pinch.distance * notch) { pinch.distance *= notch; call('webwheel', [1, ...c]); }
      while (d <= pinch.distance / notch) { pinch.distance /= notch; call('webwheel', [-1, ...c]); }
    }
  }, { passive: false });
  const touchEnd = (e) => {
    e.preventDefault();
    if (dragging) { call('webmouse', [0, 0, ...dragging]); dragging = null; }
    if (e.touches.length < 2) pinch = null;
  };
  canvas.addEventListener('touchend', touchEnd, { passive: false });
  canvas.addEventListener('touchcancel', touchEnd, { passive: false });

  // "start again": the page anew, with no run, in the same language
  document.getElementById('again').addEventListener('click', () => {
    location.assign(location.pathname + (langAsked !== null ? '?lang=' + langAsked : ''));
  });
  document.getElementById('samples').addEventListener('click', () => call('websamples', []));
  document.getElementById('link').addEventListener('click', () => {
    const note = document.getElementById('linkNote');
    const address = runAddress();
    if (address === null) { note.textContent = label('noRun'); return; }
    // the law of the panel in the fragment, which no server sees
    (lawPanel ? lawPanel.fragment() : Promise.resolve('')).then((law) => shareLink(law ? address.replace(/#.*$/, '') + law : address));
  });
  function shareLink(address) {
    const note = document.getElementById('linkNote');
    history.replaceState(null, '', address);
    const url = location.href;
    // shown at once to copy by hand; said to be copied once the clipboard took it
    note.textContent = label('copyThis') + url;
    layout();  // the canvas makes room for the address under it
    if (navigator.clipboard && window.isSecureContext)
      navigator.clipboard.writeText(url).then(() => { note.textContent = label('copied') + url; }, () => {});
  }

  // The layout: on a wide screen the canvas takes the height left under the
  // header and beside its keys, the terminal the width left; on a narrow one
  // the canvas the width, the terminal a part of the height below.
  function layout() {
    const side = document.getElementById('side');
    if (window.matchMedia('(min-width: 1200px)').matches) {
      const lab = document.getElementById('lab');
      let size = 560;
      for (let i = 0; i < 3; i++) {
        side.style.width = size + 'px';
        canvas.style.setProperty('--canvas-size', size + 'px');
        const law = document.getElementById('lawPanel');
        const rest = keysBox.offsetHeight + document.getElementById('buttons').offsetHeight + 12 +
                     (law && !law.hidden ? law.offsetHeight + 6 : 0);
        const tall = lab.clientHeight - 8 - rest;
        const wide = window.innerWidth - 16 - 8 - 600;  // room for a terminal of some 75 columns
        // no larger than its 800 x 800 pixels: beyond them it would only blur
        size = Math.max(200, Math.floor(Math.min(tall, wide, canvas.width)));
      }
      side.style.width = size + 'px';
      canvas.style.setProperty('--canvas-size', size + 'px');
    } else {
      side.style.width = '';
      canvas.style.removeProperty('--canvas-size');
    }
    fitTerminal();
  }
  window.addEventListener('resize', layout);
  layout();

  // For tests: the program's standard output so far; the first prompt; the
  // recorded frame drawn last; whether a read waits for the terminal; whether
  // the query is still being typed.
  window.agvsim = { served: true, consoleText: () => consoleText, ready, frame: () => Array.from(lastFrame),
                    waiting: () => lineWaiter !== null || keyWaiter !== null, typing: () => typing,
                    idle: () => !busy && !typing && mainEnded,
                    wrapped: () => {  // terminal lines the terminal broke, not the program
                      const b = term.buffer.active;
                      let n = 0;
                      for (let i = 0; i < b.length; i++) if (b.getLine(i).isWrapped) n++;
                      return n;
                    } };
  // the terminal as the user sees it, read from its buffer: its lines (trailing
  // blanks dropped), the cursor's place, and the box's sideways scroll
  window.agvsim.screen = () => {
    const b = term.buffer.active;
    const lines = [];
    for (let i = 0; i < b.length; i++) lines.push(b.getLine(i).translateToString(true));
    while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    return { lines, cursorX: b.cursorX, cursorY: b.baseY + b.cursorY, scrollLeft: consoleBox.scrollLeft };
  };
  // the cursor's row among the rows shown, the terminal's rows and columns
  window.agvsim.cursorRow = () => { const b = term.buffer.active; return b.baseY + b.cursorY - b.viewportY; };
  window.agvsim.rows = () => term.rows;
  window.agvsim.columns = () => term.cols;
  // whether every cell is in the terminal's own colours and style: no control took effect
  window.agvsim.plainScreen = () => {
    const b = term.buffer.active;
    const cell = b.getNullCell();
    for (let i = 0; i < b.length; i++) {
      const row = b.getLine(i);
      for (let x = 0; x < term.cols; x++) {
        if (!row.getCell(x, cell)) continue;
        if (!cell.isFgDefault() || !cell.isBgDefault() || cell.isBold() || cell.isItalic() || cell.isDim() ||
            cell.isUnderline() || cell.isBlink() || cell.isInverse() || cell.isInvisible()) return false;
      }
    }
    return true;
  };
  // the vehicle of the address: the program's own options (a refused one is
  // said on its standard error, and the query is not typed then); a value
  // that is no answer is refused here, in one line, and not given to it
  const programArguments = lang === 'en' ? ['--lang', 'en'] : [];
  for (const [name, numbers] of [['wheelbase', 1], ['speeds', 2]]) {
    const v = params.get(name);
    if (v === null) continue;
    const why = refusal({ name, value: v, numbers });
    if (why) {
      term.write(why + '\r\n');
      stopTyping();
    } else {
      programArguments.push('--' + name, v);
    }
  }
  let errText = '';
  window.agvsim.errText = () => errText;

  // "loading …" until the first prompt: the program's code is fetched here,
  // its share shown where the server says its length, a moving bar where not
  // (a copy of the response is counted; the program compiles from the
  // response itself as it arrives, which the browser may keep compiled).
  const loadingBox = document.getElementById('loading');
  const loadingBar = loadingBox.querySelector('span');
  loadingBox.firstChild.textContent = label('loading');
  ready.then(() => {
    loadingBox.hidden = true;
    layout();  // the canvas takes the line's room
  });
  async function countLoaded(copy) {
    const total = +(copy.headers.get('content-length') || 0);
    if (!total || copy.headers.get('content-encoding') || !copy.body) return;
    loadingBox.classList.add('measured');
    const reader = copy.body.getReader();
    for (let got = 0; ;) {
      const { done, value } = await reader.read();
      if (done) break;
      got += value.length;
      loadingBar.style.width = Math.min(100, Math.round(100 * got / total)) + '%';
    }
  }
  const code = fetch('agvsim.wasm').then((r) => {
    if (!r.ok) throw new Error('agvsim.wasm: ' + r.status);
    countLoaded(r.clone()).catch(() => {});
    return r;
  });
  // a host that serves .wasm under another type: compiled from its bytes instead
  const compile = (imports) => code.then((r) => WebAssembly.instantiateStreaming(r, imports))
    .catch(() => fetch('agvsim.wasm').then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.instantiate(bytes, imports)));
  // The program's wasm is compiled once: the page's instance and the law's
  // worker's (web/lawworker.js) are both made from it.
  let compiledModule;
  const compiled = new Promise((resolve) => { compiledModule = resolve; });
  // The law panel (web/lawpanel.js): what it needs of the page.
  window.Module = {};
  const lawPanel = window.AgvLawPanel ? window.AgvLawPanel.attach({
    lang, compiled, module: window.Module, buttons: document.getElementById('buttons'), layout, call, whenIdle,
    idle: () => !busy && !typing && mainEnded, hasRun: () => mainEnded && !sessionEnded && Module.calledRun,
    write: (text) => page.write(encoder.encode(text)),
  }) : null;
  window.agvsim.law = lawPanel;
  Object.assign(window.Module, {
    arguments: programArguments,
    agvPage: page,
    print: (s) => console.log(s),
    printErr: (s) => {
      errText += s + '\n';
      if (!mainEnded) stopTyping();
      term.write(Array.from(s).filter((c) => c === '\n' || printable(c)).join('').replace(/\n/g, '\r\n') + '\r\n');
      console.error(s);
    },
    instantiateWasm(imports, receive) {
      compile(imports).then((r) => { compiledModule(r.module); receive(r.instance, r.module); },
                            (e) => { loadingBox.firstChild.textContent = String(e); });
      return {};
    },
    onRuntimeInitialized: checkQuery,
  });
  const program = document.createElement('script');
  program.src = 'agvsim.js';
  document.body.appendChild(program);
})();
