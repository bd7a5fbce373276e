// The web page in headless chromium against the desktop program's references
// (made by tests/web/web-stage.sh in WORK), and its pages of a class's lab:
// usage: node web_test.mjs WORK PORT [ZIPPORT FOLDER] (the zip's site unpacked
// and served on ZIPPORT, in FOLDER).
// Every check that fails is printed; the exit status is the number of failures.
import { readFileSync } from 'node:fs';
import { browser, check, closeBrowser, counted, newPage } from './harness.mjs';

const [work, port, zipPort, zipFolder] = process.argv.slice(2);
const site = `http://127.0.0.1:${port}/`;
const zipSite = zipPort ? `http://127.0.0.1:${zipPort}/${zipFolder}/` : '';

// A page on a screen where the canvas is shown at its own 800 x 800 pixels, so
// that the mouse's page coordinates below are the native window's; or on the
// screen given (contextOptions of the browser: viewport, touch).
async function openPage(query = '', screen = null, at = site) {
  const page = await newPage(screen, at + query);
  page.on('request', (r) => { if (!r.url().startsWith(at)) check(false, 'nothing fetched from elsewhere', r.url()); });
  await page.goto(at + query);
  await page.evaluate(() => window.agvsim.ready);
  return page;
}
const text = (page) => page.evaluate(() => window.agvsim.consoleText());
// types into whatever has the focus; "\n" is the Enter key
async function type(page, s) {
  for (const ch of s) {
    if (ch === '\n') await page.keyboard.press('Enter');
    else await page.keyboard.type(ch);
  }
}
async function until(page, fn, arg, what) {
  try {
    await page.waitForFunction(fn, arg, { timeout: 60000 });
    return true;
  } catch (e) {
    check(false, what, 'timed out');
    return false;
  }
}
const waitingAgain = (page) => until(page, () => window.agvsim.waiting(), null, 'the dialogue waits again');

// A console transcript against the native one: the same text outside the
// numbers, every number within one unit of its last printed digit.
const numberPattern = /(-?\d+(?:\.\d+)?(?:e[-+]?\d+)?)/;
function sameTranscript(web, native) {
  const a = web.split(numberPattern), b = native.split(numberPattern);
  if (a.length !== b.length) return `${a.length} pieces, native ${b.length}; first difference at ${firstDiff(web, native)}`;
  for (let i = 0; i < a.length; i++) {
    if (a[i] === b[i]) continue;
    if (i % 2 === 0) return `text differs at piece ${i}: ${JSON.stringify(a[i])} vs ${JSON.stringify(b[i])}`;
    const digits = (b[i].split('e')[0].split('.')[1] || '').length;
    const unit = Math.pow(10, -digits) * (b[i].includes('e') ? Math.pow(10, +b[i].split('e')[1]) : 1);
    if (!(Math.abs(+a[i] - +b[i]) <= unit * (1 + 1e-9))) return `number ${a[i]} vs native ${b[i]}`;
  }
  return '';
}
function firstDiff(a, b) {
  let i = 0;
  while (i < a.length && a[i] === b[i]) i++;
  return `${i}: ${JSON.stringify(a.slice(i, i + 40))} vs ${JSON.stringify(b.slice(i, i + 40))}`;
}
// the native transcript as the page shows it: the program's own line end at
// exit (after its window failed) is not part of the page's.
const nativeText = (name) => readFileSync(`${work}/native/${name}.txt`, 'utf8').replace(/\n$/, '');

// --- the first run and bad input, as transcripts --------------------------------
const dialogues = [
  { name: 'first-ja', query: '', input: '1\n1 2 2\n1\n', ended: '\nセッションを終了した．「もう一度」で始めから\n' },
  { name: 'first-en', query: '?lang=en', input: '1\n1 2 2\n1\n', ended: '\nthe session has ended; "start again" begins anew\n' },
  { name: 'bad-ja', query: '', input: 'abc\n99\n1\n1 x 2\n1 2 2\nzz\n1\n' },
];
for (const d of dialogues) {
  const page = await openPage(d.query);
  await type(page, d.input);
  await until(page, () => document.activeElement && document.activeElement.tagName === 'TEXTAREA' &&
                          window.agvsim.waiting(), null, `${d.name}: the key prompt waits in the terminal`);
  await page.waitForTimeout(100);
  await type(page, 'x');
  await until(page, () => document.activeElement && document.activeElement.id === 'window', null,
              `${d.name}: the canvas takes the focus after the key`);
  const diff = sameTranscript(await text(page), nativeText(d.name));
  check(diff === '', `${d.name}: the transcript is the native program's`, diff);
  if (d.ended) {
    await page.keyboard.press('Escape');
    await until(page, () => !document.getElementById('again').hidden, null, `${d.name}: Esc shows "start again"`);
    const t = await text(page);
    check(t === nativeText(d.name) + '\n' + d.ended, `${d.name}: Esc ends the line, then the session-ended line`,
          JSON.stringify(t.slice(-70)));
    // the page's own buttons speak the page's language, and the ended line names the button as it reads
    const labels = await page.evaluate(() => ['samples', 'again'].map((id) => document.getElementById(id).textContent));
    check(d.ended.includes(d.query ? `"${labels[1]}"` : `「${labels[1]}」`), `${d.name}: the ended line names the button`,
          labels[1]);
    if (!d.query) check(labels.every((l) => l !== '' && !/[A-Za-z]/.test(l)), 'the Japanese page labels its buttons in Japanese',
                        labels.join(' | '));
  }
  await page.close();
}

// The page never ends its input: after a refused answer the dialogue waits.
{
  const page = await openPage();
  await type(page, 'abc\n');
  await page.waitForTimeout(500);
  await waitingAgain(page);
  const t = await text(page);
  const native = nativeText('bad-ja');
  const refused = native.slice(0, native.indexOf('Input I=', native.indexOf('Input I=') + 1) + 'Input I= '.length);
  check(t === refused || sameTranscript(t, refused) === '', 'bad input: refused and asked again, no end of input',
        firstDiff(t, refused));
  await page.close();
}

// A window key never becomes the dialogue's input: 'o' on the canvas asks for the
// offset and waits, in both languages; the answers typed then are the ones taken.
for (const q of ['', '?lang=en']) {
  const page = await openPage(q);
  await type(page, '1\n1 2 2\n1\n');
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, "'o': the key prompt");
  await page.waitForTimeout(100);
  await type(page, 'x');
  await until(page, () => document.activeElement && document.activeElement.id === 'window', null, "'o': canvas focus");
  const before = (await text(page)).length;
  await page.keyboard.type('o');
  await until(page, () => document.activeElement && document.activeElement.tagName === 'TEXTAREA' && window.agvsim.waiting(),
              null, "'o' gives the terminal the focus");
  await page.waitForTimeout(300);
  const prompt = q ? '\ninitial offset d0 [m] psi0 [deg] =' : '\n初期偏差 d0[m] ψ0[deg]=';
  const asked = (await text(page)).slice(before);
  check(asked.endsWith(prompt) && asked.indexOf(prompt) === asked.length - prompt.length,
        `'o'${q}: the offset is asked once and waited for`, JSON.stringify(asked.slice(-90)));
  // the offset, the limits kept, then a late and noisy sensor
  await type(page, '0.02 5\n\n40 0.01 0.5\n');
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, "'o': the key prompt again");
  const answered = (await text(page)).slice(before);
  check(!answered.includes(q ? 'type two numbers' : '数値を2つ入力') && !answered.includes(q ? 'type three numbers' : '数値を3つ入力'),
        `'o'${q}: nothing refused`, JSON.stringify(answered.slice(-200)));
  const sensorPrompt = q ? '\ndelay τ [ms], noise σd [m] σψ [deg] =' : '\n遅れ τ[ms] 雑音 σd[m] σψ[deg]=';
  check(answered.includes(sensorPrompt), `'o'${q}: the sensor is asked after the limits`, JSON.stringify(answered.slice(0, 300)));
  if (!q) {
    // the noise's draws are the same doubles in the browser: its samples are the exporter's
    await type(page, 'x');
    await until(page, () => document.activeElement && document.activeElement.id === 'window', null, "'o': canvas focus again");
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#samples')]);
    const diff = sameSamples(readFileSync(await download.path(), 'utf8'), readFileSync(`${work}/native/samples-sensor.csv`, 'utf8'));
    check(diff === '', "samples CSV of a late, noisy sensor: the exporter's", diff);
  }
  await page.close();
}

// A samples file against the exporter's: the same header, the same rows of
// each run (mechanism, mode); each number within 1e-9 + 1e-7 x its size on a
// run that reaches the end of the path; a run that loses it (its last
// deviation over 1 m away) only by its count.
function sameSamples(web, native) {
  const rows = (s) => s.trim().split('\n');
  const a = rows(web), b = rows(native);
  if (a[0] !== b[0]) return `header ${a[0]} vs ${b[0]}`;
  const runs = (r) => {
    const m = new Map();
    for (const line of r.slice(1)) {
      const f = line.split(',');
      const key = f[0] + ',' + f[1];
      if (!m.has(key)) m.set(key, []);
      m.get(key).push(f);
    }
    return m;
  };
  const ra = runs(a), rb = runs(b);
  if ([...ra.keys()].join(' ') !== [...rb.keys()].join(' ')) return `runs ${[...ra.keys()]} vs ${[...rb.keys()]}`;
  for (const [key, nat] of rb) {
    const mine = ra.get(key);
    if (mine.length !== nat.length) return `run ${key}: ${mine.length} samples, native ${nat.length}`;
    const lastD = +nat[nat.length - 1][18];
    if (Math.abs(lastD) > 1) continue;  // lost the path: the count is what must agree
    for (let k = 0; k < nat.length; k++)
      for (let j = 0; j < nat[k].length; j++) {
        const x = nat[k][j], y = mine[k][j];
        if (x === y) continue;
        if (x === '' || y === '' || !(Math.abs(+x - +y) <= 1e-9 + 1e-7 * Math.abs(+x))) return `run ${key} sample ${k} column ${j}: ${y} vs ${x}`;
      }
  }
  return '';
}

// --- the canvas against the native window ----------------------------------------
// In the page: the canvas's pixels against native RGB (base64); the grid's
// columns and rows, and the red and green pixels within 1 px either way
// outside the texts' boxes of the frame drawn last.
function compareCanvas(nativeB64) {
  const canvas = document.getElementById('window');
  const ctx = canvas.getContext('2d');
  const W = 800, H = 800;
  const web = ctx.getImageData(0, 0, W, H).data;
  const bin = atob(nativeB64);
  const nat = new Uint8Array(W * H * 3);
  for (let i = 0; i < nat.length; i++) nat[i] = bin.charCodeAt(i);
  const cls = (r, g, b) => (r > 190 && g < 80 && b < 80 ? 1 : g > 190 && r < 80 && b < 80 ? 2 : r < 60 && g < 60 && b < 60 ? 3 : 0);
  const webClass = new Uint8Array(W * H), natClass = new Uint8Array(W * H);
  for (let i = 0; i < W * H; i++) {
    webClass[i] = cls(web[4 * i], web[4 * i + 1], web[4 * i + 2]);
    natClass[i] = cls(nat[3 * i], nat[3 * i + 1], nat[3 * i + 2]);
  }
  // the texts' boxes, with room for a wider face
  const box = new Uint8Array(W * H);
  const f = window.agvsim.frame();
  for (let at = 0; at + 2 <= f.length; at += 2 + f[at + 1]) {
    if (f[at] !== 14) continue;
    const a = f.slice(at + 2, at + 2 + f[at + 1]);
    const size = a[2] === 1 ? 18 : 12;
    ctx.font = size + 'px sans-serif';
    let s = '';
    for (let k = 0; k < a[7]; k++) s += String.fromCharCode(a[8 + k]);
    const x0 = Math.floor((a[0] + 1) * W / 2) - 2, base = Math.floor((1 - a[1]) * H / 2);
    const x1 = x0 + Math.ceil(ctx.measureText(s).width * 1.3) + 4;
    for (let r = base - size - 2; r <= base + Math.ceil(size / 3) + 2; r++)
      for (let c = x0; c <= x1; c++) if (r >= 0 && r < H && c >= 0 && c < W) box[r * W + c] = 1;
  }
  function share(from, to, k) {
    let n = 0, found = 0;
    for (let r = 0; r < H; r++)
      for (let c = 0; c < W; c++) {
        const i = r * W + c;
        if (box[i] || from[i] !== k) continue;
        n++;
        let near = false;
        for (let dr = -1; dr <= 1 && !near; dr++)
          for (let dc = -1; dc <= 1 && !near; dc++) {
            const rr = r + dr, cc = c + dc;
            near = rr >= 0 && rr < H && cc >= 0 && cc < W && to[rr * W + cc] === k;
          }
        if (near) found++;
      }
    return { n, share: n === 0 ? 1 : found / n };
  }
  // grid lines: columns (rows) that are black over most of the path view
  function lines(classes, byColumn, least) {
    const out = [];
    for (let j = 0; j < (byColumn ? W : H); j++) {
      let n = 0;
      for (let i = 0; i < (byColumn ? H : W); i++) if (classes[byColumn ? i * W + j : j * W + i] === 3) n++;
      if (n >= least) out.push(j);
    }
    return out.join(',');
  }
  return {
    columns: [lines(webClass, true, 500), lines(natClass, true, 500)],
    rows: [lines(webClass, false, 400), lines(natClass, false, 400)],
    red: [share(natClass, webClass, 1), share(webClass, natClass, 1)],
    green: [share(natClass, webClass, 2), share(webClass, natClass, 2)],
  };
}
async function sameAsWindow(page, name) {
  if (process.env.AGVSIM_SHOT_DIR)  // the canvas kept beside the native pictures, to look at
    await page.locator('#window').screenshot({ path: `${process.env.AGVSIM_SHOT_DIR}/web-${name}.png` });
  const b64 = readFileSync(`${work}/native/${name}.rgb`).toString('base64');
  const r = await page.evaluate(compareCanvas, b64);
  check(r.columns[0] === r.columns[1] && r.columns[0] !== '', `${name}: the grid's columns are the window's`,
        `${r.columns[0]} vs ${r.columns[1]}`);
  check(r.rows[0] === r.rows[1] && r.rows[0] !== '', `${name}: the grid's rows are the window's`, `${r.rows[0]} vs ${r.rows[1]}`);
  for (const k of ['red', 'green']) {
    const [natInWeb, webInNat] = r[k];
    check(natInWeb.share >= 0.97 && webInNat.share >= 0.97, `${name}: ${k} within 1 px either way`,
          `${(100 * natInWeb.share).toFixed(1)} % of ${natInWeb.n}, ${(100 * webInNat.share).toFixed(1)} % of ${webInNat.n}`);
  }
}
// waits until two pictures of the canvas 0.3 s apart are equal
async function settled(page) {
  let last = '';
  for (let i = 0; i < 100; i++) {
    const now = await page.evaluate(() => document.getElementById('window').toDataURL());
    if (now === last) return;
    last = now;
    await page.waitForTimeout(300);
  }
}

{
  const page = await openPage();
  const shown = await page.locator('#window').boundingBox();
  check(shown.width === 800 && shown.height === 800, 'the canvas at its own pixels on a large screen', JSON.stringify(shown));
  await type(page, '1\n1 2 2\n1\n');
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, 'the key prompt');
  await page.waitForTimeout(100);
  await type(page, 'x');
  await until(page, () => document.activeElement && document.activeElement.id === 'window', null, 'canvas focus');
  await settled(page);
  await sameAsWindow(page, 'first');
  const keys = ['2', '3', '1', 'd', 'D', 'P', 's', 's'];
  for (let n = 1; n <= keys.length; n++) {
    await page.keyboard.type(keys[n - 1]);
    await settled(page);
    await sameAsWindow(page, `step-${n}`);
  }
  for (let i = 0; i < 4; i++) await page.keyboard.type('+');
  await page.keyboard.press('Space');
  await page.waitForTimeout(4000);
  await settled(page);
  await sameAsWindow(page, 'played');
  await page.keyboard.type('0');
  const box = await page.locator('#window').boundingBox();
  await page.mouse.move(box.x + 250, box.y + 300);
  await page.mouse.wheel(0, -100);
  await settled(page);
  await sameAsWindow(page, 'wheel');
  await page.mouse.move(box.x + 200, box.y + 400);
  await page.mouse.down();
  await page.mouse.move(box.x + 260, box.y + 350);
  await page.mouse.move(box.x + 300, box.y + 330);
  await page.mouse.up();
  await settled(page);
  await sameAsWindow(page, 'drag');

  // Ctrl+S: the PNG and the SVG of the frame shown, under the desktop's names
  {
    const downloads = [];
    page.on('download', (d) => downloads.push(d));
    await page.keyboard.press('Control+s');
    await until(page, () => window.agvsim.consoleText().includes('agvsim-I1-AGV1-P-0.svg'), null, 'Ctrl+S: saved');
    for (let i = 0; i < 50 && downloads.length < 2; i++) await page.waitForTimeout(100);
    const names = downloads.map((d) => d.suggestedFilename()).sort().join(' ');
    check(names === 'agvsim-I1-AGV1-P-0.png agvsim-I1-AGV1-P-0.svg', 'Ctrl+S downloads the PNG and the SVG', names);
    for (const d of downloads) {
      const bytes = readFileSync(await d.path());
      if (d.suggestedFilename().endsWith('.png'))
        check(bytes.readUInt32BE(16) === 800 && bytes.readUInt32BE(20) === 800, 'Ctrl+S: an 800 x 800 PNG');
      else check(bytes.toString('utf8').includes('<svg'), 'Ctrl+S: an SVG document');
    }
    page.removeAllListeners('download');
  }

  // "samples CSV": the exporter's samples file of the scheme on screen
  for (const scheme of ['P', 'd']) {
    await page.keyboard.type(scheme);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#samples')]);
    check(download.suggestedFilename() === 'agvsim-I1-samples.csv', 'samples CSV: its name', download.suggestedFilename());
    const diff = sameSamples(readFileSync(await download.path(), 'utf8'), readFileSync(`${work}/native/samples-${scheme}.csv`, 'utf8'));
    check(diff === '', `samples CSV of ${scheme}: the exporter's`, diff);
    await page.locator('#window').focus();
  }
  await page.keyboard.type('P');

  // 'c': the dialogue in the terminal, a second path, then the canvas again
  const before = (await text(page)).length;
  await page.keyboard.type('c');
  await until(page, () => document.activeElement && document.activeElement.tagName === 'TEXTAREA', null,
              "'c' gives the terminal the focus");
  await type(page, '2\n1 2\n2\n');
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, 'the second key prompt');
  await page.waitForTimeout(100);
  await type(page, 'x');
  await until(page, () => document.activeElement && document.activeElement.id === 'window', null,
              'the canvas has the focus after the second path');
  const delta = (await text(page)).slice(before);
  const second = nativeText('second-ja');
  const report = (s) => s.slice(s.indexOf('/****'));
  const diff = sameTranscript(report(delta), report(second));
  check(diff === '', "'c': the second path's report is the native program's", diff);

  // Esc: the session ends with its line, and the page offers to start again
  await page.keyboard.press('Escape');
  await until(page, () => !document.getElementById('again').hidden, null, 'Esc shows "start again"');
  const t = await text(page);
  check(t.endsWith('\nセッションを終了した．「もう一度」で始めから\n'), 'Esc: the session-ended line', JSON.stringify(t.slice(-60)));
  await Promise.all([page.waitForNavigation(), page.click('#again')]);
  await page.waitForFunction(() => window.agvsim !== undefined);
  await page.evaluate(() => window.agvsim.ready);
  check((await text(page)).includes('Input I='), '"start again" begins anew');
  await page.close();
}

// --- the class's lab: screens, keys to tap, links to a run, the page's own words ---
const run = '?path=1&params=1,2,2&fn=1';
const idle = (page, what) => until(page, () => window.agvsim.idle(), null, `${what}: the page is idle`);
// the frame drawn last, as a hash of its doubles, once the page is idle and has painted
async function frameOf(page, what) {
  await idle(page, what);
  return page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const f = new Float64Array(window.agvsim.frame());
    const bytes = new Uint8Array(f.buffer);
    let h = 2166136261;
    for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619) >>> 0;
    done(`${f.length}:${h}`);
  }))));
}
// the canvas pixel under a point of the page, as any page scaling the canvas must map it
const pixelAt = (page, x, y) => page.evaluate(([x, y]) => {
  const r = document.getElementById('window').getBoundingClientRect();
  return [Math.floor((x - r.left) * 800 / r.width), Math.floor((y - r.top) * 800 / r.height)];
}, [x, y]);
// the key prompt of a pass typed by hand: then one key (the program echoes it;
// a query's pass takes Enter)
async function typeRun(page, input, what, key = 'x') {
  await type(page, input);
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, `${what}: the key prompt`);
  await page.waitForTimeout(100);
  await type(page, key);
  await until(page, () => document.activeElement && document.activeElement.id === 'window', null, `${what}: the canvas has the focus`);
}

// At every size the canvas, the terminal and the keys are whole and nothing
// scrolls sideways; the terminal breaks no line the program did not break.
const screens = [
  { name: '1280x720', wide: true, options: { viewport: { width: 1280, height: 720 } } },
  { name: '1920x1080', wide: true, options: { viewport: { width: 1920, height: 1080 } } },
  { name: '390x844', wide: false, options: { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 } },
];
for (const screen of screens) {
  for (const lang of ['ja', 'en']) {
    const page = await openPage(run + (lang === 'en' ? '&lang=en' : ''), screen.options);
    await idle(page, screen.name);
    const box = await page.evaluate(() => {
      const rect = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width }; };
      return { W: window.innerWidth, H: window.innerHeight, scroll: document.documentElement.scrollWidth,
               canvas: rect(document.getElementById('window')), terminal: rect(document.getElementById('console')),
               keys: Array.from(document.querySelectorAll('#keys button, #buttons button:not([hidden])')).map(rect),
               wrapped: window.agvsim.wrapped() };
    });
    const inside = (r) => r.left >= 0 && r.right <= box.W + 0.5;
    const what = `${screen.name} ${lang}`;
    check(box.scroll <= box.W, `${what}: no sideways scrolling`, `${box.scroll} > ${box.W}`);
    check(inside(box.canvas) && inside(box.terminal) && box.keys.every(inside), `${what}: canvas, terminal and keys within the width`,
          JSON.stringify([box.canvas, box.terminal]));
    if (screen.wide) {
      check(box.canvas.bottom <= box.H && box.terminal.bottom <= box.H && box.keys.every((r) => r.bottom <= box.H) &&
            box.terminal.right <= box.canvas.left, `${what}: terminal and canvas side by side, whole on the screen`,
            JSON.stringify([box.canvas, box.terminal, box.H]));
    } else {
      check(box.canvas.width >= box.W - 20 && box.canvas.bottom <= box.terminal.top && box.canvas.bottom <= box.H,
            `${what}: the canvas on top at the screen's width, the terminal below`, JSON.stringify([box.canvas, box.terminal]));
    }
    check(box.wrapped === 0, `${what}: the terminal breaks lines only where the program does`, `${box.wrapped} lines wrapped`);
    if (process.env.AGVSIM_SHOT_DIR) await page.screenshot({ path: `${process.env.AGVSIM_SHOT_DIR}/screen-${screen.name}-${lang}.png` });
    await page.close();
  }
}

// Tapping each key's button on a phone gives the canvas that pressing the
// key gives on a desktop; a one-finger drag and a pinch act as the mouse's
// drag and the wheel's notches at the same scene points.
{
  const phone = await openPage(run, screens[2].options);
  const desk = await openPage(run);
  await idle(phone, 'phone');
  await idle(desk, 'desktop');
  const names = { ' ': 'Space', '\x13': 'Control+s', '\x1b': 'Escape' };
  const keys = ['2', 'd', 's', 's', 'w', 'w', 'x', 'Y', 'h', 'a', 'v', 'v', 'u', 'n', 'D', '3', 'P', '1', 'g', '+', '-', '0',
                'W', 'X', 'y', '?', '?', 'h'];
  let same = 0;
  for (const k of keys) {
    if (k === 'h' || k === '?') {
      // narrower than the canvas the key help is part of the page, and the canvas stays as it is
      const before = await frameOf(phone, `before ${k}`);
      const shown = await phone.evaluate(() => !document.getElementById('keyHelp').hidden);
      await phone.tap(`#keys button[data-key="${k.charCodeAt(0)}"]`);
      const now = await phone.evaluate(() => { const b = document.getElementById('keyHelp'); return [!b.hidden, b.offsetHeight, b.innerText]; });
      check(now[0] === !shown && (!now[0] || (now[1] > 100 && now[2].includes('1FDW1FS') && /ピンチ/.test(now[2]))) &&
            await frameOf(phone, `button ${k}`) === before, `the button ${k} on a phone shows or hides the page's key help`,
            JSON.stringify(now.slice(0, 2)));
      continue;
    }
    await phone.tap(`#keys button[data-key="${k.charCodeAt(0)}"]`);
    await desk.keyboard.press(names[k] || k);
    const [a, b] = [await frameOf(phone, `button ${k}`), await frameOf(desk, `key ${k}`)];
    check(a === b, `the button ${JSON.stringify(k)} draws what the key draws`, `${a} vs ${b}`);
    if (a === b) same++;
  }
  // 'f' from its button: the terminal takes the dialogue, then the canvas again
  await phone.tap('#keys button[data-key="102"]');
  await until(phone, () => document.activeElement && document.activeElement.tagName === 'TEXTAREA', null, "the 'f' button gives the terminal the focus");
  await typeRun(phone, '2\n', "the 'f' button");
  await desk.keyboard.press('f');
  await until(desk, () => document.activeElement && document.activeElement.tagName === 'TEXTAREA', null, "'f' gives the terminal the focus");
  await typeRun(desk, '2\n', "the 'f' key");
  check(await frameOf(phone, 'f') === await frameOf(desk, 'f'), "the 'f' button's pass draws what the key's draws");

  // one finger drags; two fingers pinch (out by two notches, in by one)
  const cdp = await phone.context().newCDPSession(phone);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
  const r = await phone.evaluate(() => { const b = document.getElementById('window').getBoundingClientRect(); return [b.left, b.top, b.width]; });
  const P = (u, v) => [Math.round(r[0] + u * r[2]), Math.round(r[1] + v * r[2])];
  const drag = [P(0.25, 0.5), P(0.3, 0.45), P(0.36, 0.41)];
  await touch('touchStart', [drag[0]]);
  for (const p of drag.slice(1)) await touch('touchMove', [p]);
  await touch('touchEnd', []);
  const deskBox = await desk.locator('#window').boundingBox();
  const [p0, p1, p2] = [await pixelAt(phone, ...drag[0]), await pixelAt(phone, ...drag[1]), await pixelAt(phone, ...drag[2])];
  await desk.mouse.move(deskBox.x + p0[0], deskBox.y + p0[1]);
  await desk.mouse.down();
  await desk.mouse.move(deskBox.x + p1[0], deskBox.y + p1[1]);
  await desk.mouse.move(deskBox.x + p2[0], deskBox.y + p2[1]);
  await desk.mouse.up();
  check(await frameOf(phone, 'drag') === await frameOf(desk, 'drag'), 'a one-finger drag moves the view as the mouse does');
  const c = P(0.3, 0.4);
  const spreadTo = (d) => [[c[0] - d, c[1]], [c[0] + d, c[1]]];
  await touch('touchStart', spreadTo(20));
  for (const d of [22, 24, 25, 26]) await touch('touchMove', spreadTo(d));  // 26/20 = 1.3: two notches of 1/0.9
  await touch('touchEnd', []);
  await touch('touchStart', spreadTo(30));
  for (const d of [28, 26]) await touch('touchMove', spreadTo(d));          // 26/30 = 0.87: one notch back
  await touch('touchEnd', []);
  const pc = await pixelAt(phone, ...c);
  await desk.mouse.move(deskBox.x + pc[0], deskBox.y + pc[1]);
  await desk.mouse.wheel(0, -100);
  await frameOf(desk, 'wheel');
  await desk.mouse.wheel(0, -100);
  await frameOf(desk, 'wheel');
  await desk.mouse.wheel(0, 100);
  check(await frameOf(phone, 'pinch') === await frameOf(desk, 'wheel'), 'a pinch zooms as the wheel does, one notch per step of scale');

  // save and quit: the same downloads, the same end of the session
  const saved = async (page, act) => {
    const names = [];
    page.on('download', (d) => names.push(d.suggestedFilename()));
    await act();
    for (let i = 0; i < 50 && names.length < 2; i++) await page.waitForTimeout(100);
    page.removeAllListeners('download');
    return names.sort().join(' ');
  };
  const tapped = await saved(phone, () => phone.tap('#keys button[data-key="19"]'));
  const pressed = await saved(desk, () => desk.keyboard.press('Control+s'));
  check(tapped === pressed && tapped.endsWith('.svg'), 'the save button downloads what Ctrl+S does', `${tapped} vs ${pressed}`);
  await phone.tap('#keys button[data-key="27"]');
  await desk.keyboard.press('Escape');
  for (const page of [phone, desk]) await until(page, () => !document.getElementById('again').hidden, null, 'the quit button and Esc end the session');
  check(await text(phone) === await text(desk), 'tapping gives the transcript that typing gives');
  await phone.close();
  await desk.close();
}

// A query is typed into the dialogue: its transcript is the one typing the
// same answers gives, byte for byte; the address then names the run.
for (const lang of ['ja', 'en']) {
  const suffix = lang === 'en' ? '&lang=en' : '';
  const query = '?path=1&params=1,2,2&fn=1&agv=2&scheme=d&offset=0.02,2&steer-max=30&steer-rate-max=90';
  const linked = await openPage(query + suffix);
  await idle(linked, `query ${lang}`);
  const typed = await openPage(suffix && '?lang=en');
  await typeRun(typed, '1\n1 2 2\n1\n', `typed ${lang}`, '\n');
  await typed.click('#keys button[data-key="111"]');  // 'o'
  await until(typed, () => window.agvsim.waiting() && document.activeElement.tagName === 'TEXTAREA', null, "'o' asks in the terminal");
  await typeRun(typed, '0.02 2\n30 90\n\n', `typed ${lang} 'o'`, '\n');
  await typed.keyboard.type('2');
  await typed.keyboard.type('d');
  check(await text(linked) === await text(typed), `query ${lang}: the transcript is the typed one, byte for byte`,
        firstDiff(await text(linked), await text(typed)));
  check(await frameOf(linked, 'query') === await frameOf(typed, 'typed'), `query ${lang}: the canvas is the typed run's`);
  const address = await linked.evaluate(() => location.search);
  check(address === query + suffix, `query ${lang}: the address names the run`, address);
  check(await typed.evaluate(() => location.search) === query + suffix, `typed ${lang}: the address follows the run`,
        await typed.evaluate(() => location.search));
  // "start again" keeps nothing of the run but the language
  await typed.keyboard.press('Escape');
  await until(typed, () => !document.getElementById('again').hidden, null, 'Esc');
  await Promise.all([typed.waitForNavigation(), typed.click('#again')]);
  check(await typed.evaluate(() => location.search) === (suffix && '?lang=en'), `"start again" keeps only the language (${lang})`,
        await typed.evaluate(() => location.search));
  await linked.close();
  await typed.close();
}

// The vehicle of the address is the program's own options: the same
// transcript as a page given them with the answers typed; the address keeps them.
{
  const vehicleQuery = '&wheelbase=1.5&speeds=0.8,0.4';
  const linked = await openPage(`?path=1&params=1,2,2&fn=1&agv=3&scheme=P${vehicleQuery}`);
  await idle(linked, 'vehicle query');
  const typed = await openPage('?' + vehicleQuery.slice(1));
  await typeRun(typed, '1\n1 2 2\n1\n', 'typed vehicle', '\n');
  await typed.keyboard.type('3');
  check(await text(linked) === await text(typed) && (await text(typed)).includes('1.50'), 'vehicle query: the transcript is the typed one',
        firstDiff(await text(linked), await text(typed)));
  check(await frameOf(linked, 'vehicle') === await frameOf(typed, 'vehicle'), 'vehicle query: the canvas is the typed run\'s');
  const address = await typed.evaluate(() => location.search);
  check(address === `?path=1&params=1,2,2&fn=1&agv=3&scheme=P${vehicleQuery}`, 'vehicle: the address keeps the vehicle', address);
  await linked.close();
  await typed.close();
  // a refused wheel base: the program's message in the terminal, then the ordinary dialogue
  const refused = await openPage('?path=1&params=1,2,2&fn=1&wheelbase=9');
  await until(refused, () => !window.agvsim.typing() && window.agvsim.waiting(), null, 'a refused wheel base: the dialogue waits');
  const said = await refused.evaluate(() => window.agvsim.errText());
  check(said.includes('--wheelbase') && (await text(refused)).endsWith('Input I= '), 'a refused wheel base: said, then the dialogue from the start',
        JSON.stringify(said));
  await refused.close();
}

// A bad value gets the program's refusal, then the ordinary dialogue.
{
  const linked = await openPage('?path=1&params=1,x,2&fn=1&agv=3');
  await until(linked, () => !window.agvsim.typing() && window.agvsim.waiting(), null, 'a refused query: the dialogue waits');
  await typeRun(linked, '1 2 2\n1\n', 'after the refusal');
  const typed = await openPage();
  await typeRun(typed, '1\n1 x 2\n1 2 2\n1\n', 'typed refusal');
  check(await text(linked) === await text(typed), 'a refused query: the refusal, then the dialogue typed on', firstDiff(await text(linked), await text(typed)));
  await linked.close();
  await typed.close();
}

// "link to this run" gives an address that draws the same canvas after a reload.
{
  const page = await openPage();
  await typeRun(page, '15\n3 0.5\n0.7\n', 'a circle', '\n');
  await page.keyboard.type('3');
  await page.keyboard.type('n');
  await page.click('#link');
  await until(page, () => document.getElementById('linkNote').textContent.includes('http'), null, 'the link is shown');
  const note = await page.evaluate(() => document.getElementById('linkNote').textContent);
  const url = page.url();
  check(url.endsWith('/?path=15&params=3,0.5&fn=0.7&agv=3&scheme=n') && note.includes(url),
        '"link to this run" names the run', `${url} | ${note}`);
  const before = await frameOf(page, 'before the reload');
  await page.reload();
  await page.evaluate(() => window.agvsim.ready);
  check(await frameOf(page, 'after the reload') === before, 'the link draws the same canvas after a reload');
  await page.close();
}

// The page's own words: in its language, a placeholder on the canvas until the
// first frame, a favicon, the theory page served with it.
for (const lang of ['ja', 'en']) {
  const page = await openPage(lang === 'en' ? '?lang=en' : '');
  const start = await page.evaluate(() => {
    const d = document.getElementById('window').getContext('2d').getImageData(0, 0, 800, 800).data;
    let ink = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] < 200) ink++;
    return { frame: window.agvsim.frame().length, ink };
  });
  check(start.frame === 0 && start.ink > 200, `${lang}: the canvas shows a placeholder until the first frame`, JSON.stringify(start));
  await typeRun(page, '1\n1 2 2\n1\n', `${lang} labels`);
  // every text of the page's own, the terminal's aside ("start again" too, hidden until Esc)
  const words = await page.evaluate(() => {
    const copy = document.body.cloneNode(true);
    for (const e of copy.querySelectorAll('#console, script, #served')) e.remove();
    const walk = document.createTreeWalker(copy, NodeFilter.SHOW_TEXT);
    const texts = [document.title];
    while (walk.nextNode()) texts.push(walk.currentNode.nodeValue);
    return texts.join(' ');
  });
  if (lang === 'ja') {
    // the program's names: its own, the mechanisms' (2DW1C, ...), fn and the picture files' suffixes
    const english = (words.match(/[A-Za-z]{2,}/g) || [])
      .filter((w) => !['agvsim', 'Enter', 'CSV', 'Ctrl', 'Esc', 'DW', 'FDW', 'RDW', 'FS', 'fn', 'png', 'svg'].includes(w));
    check(english.length === 0, 'the Japanese page has no English label of its own', english.join(' '));
  } else {
    const japanese = words.match(/[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]+/g) || [];
    check(japanese.length === 0, 'the English page has no Japanese label of its own', japanese.join(' '));
  }
  const served = await page.evaluate(async () => {
    const get = async (name) => { const r = await fetch(name); return [r.status, r.headers.get('content-type'), await r.text()]; };
    const link = document.getElementById('theory').getAttribute('href');
    return { ico: await get('/favicon.ico'), theory: await get(link), link,
             icon: document.querySelector('link[rel="icon"]').getAttribute('href') };
  });
  check(served.ico[0] === 200 && served.icon === 'favicon.svg', `${lang}: a favicon`, `${served.ico[0]} ${served.icon}`);
  // the theory in the page's language, linked to the other language's
  const theory = { ja: ['theory-ja.html', '理論', 'href="theory.html"'], en: ['theory.html', 'theory', 'href="theory-ja.html"'] }[lang];
  check(served.link === theory[0] && served.theory[0] === 200 && served.theory[2].includes('<table') &&
        served.theory[2].includes('φ̇ = q·V') && served.theory[2].includes(`<html lang="${lang}">`) &&
        served.theory[2].includes(theory[1]) && served.theory[2].includes(theory[2]) &&
        !/(src|href)="(https?:)?\/\//.test(served.theory[2]),
        `${lang}: the theory page in its language, its tables and formulas, the other language's linked, nothing from elsewhere`);
  await page.close();
}
{
  const page = await openPage('', screens[2].options);
  await page.goto(site + 'theory.html');
  check((await page.locator('h1').first().textContent()).includes('theory'), 'the theory page opens and loads nothing from elsewhere');
  // on a phone, in both languages: as wide as the screen, no formula left in TeX, the exporter's runs linked to the page
  const onPhone = () => page.evaluate(() => ({ wide: document.documentElement.scrollWidth, tex: /\^\{/.test(document.body.innerText),
                                               runs: document.querySelectorAll('a[href^="index.html?path="]').length }));
  const shown = [await onPhone()];
  await page.goto(site + 'theory-ja.html');
  shown.push(await onPhone());
  check(shown.every((p) => p.wide <= 390 && !p.tex && p.runs > 0), 'the theory pages on a phone: no sideways scrolling, no TeX, runs linked',
        JSON.stringify(shown));
  await page.goto(site + 'theory.html');
  // its link to the Japanese page opens that, which links back
  await page.click('a[href="theory-ja.html"]');
  check((await page.locator('h1').first().textContent()).includes('理論') && page.url().endsWith('theory-ja.html'),
        'the English theory page opens the Japanese one');
  await page.click('nav a[href="theory.html"]');
  check(page.url().endsWith('theory.html'), 'the Japanese theory page opens the English one');
  await page.close();
}

// Opened from disk the page says it must be served, with the one line.
for (const lang of ['ja', 'en']) {
  const folder = `${process.cwd()}/build-web/site`;
  const context = await browser.newContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, 'no error in the page from file://', e.message));
  await page.goto(`file://${folder}/index.html${lang === 'en' ? '?lang=en' : ''}`);
  const shown = await page.evaluate(() => ({ visible: document.getElementById('served').offsetHeight > 0,
                                             lab: document.getElementById('lab').offsetHeight > 0,
                                             text: document.getElementById('served').innerText }));
  check(shown.visible && !shown.lab && shown.text.includes(`python3 -m http.server --bind 127.0.0.1 --directory '${folder}' 8000`) &&
        shown.text.includes('http://127.0.0.1:8000/') && (lang === 'ja' ? /[ぁ-ん]/.test(shown.text) : !/[ぁ-ん]/.test(shown.text)),
        `file:// (${lang}): the page says it must be served, with the command`, shown.visible ? '' : JSON.stringify(shown.text));
  // on a phone's width the message and its command fit
  await page.setViewportSize({ width: 390, height: 844 });
  const fits = await page.evaluate(() => [document.documentElement.scrollWidth, document.getElementById('serveCommand').getBoundingClientRect().right]);
  check(fits[0] <= 390 && fits[1] <= 390, `file:// (${lang}): the command fits a phone's width`, JSON.stringify(fits));
  await context.close();
}

// The zip's site, unpacked and served: the page runs.
if (zipSite) {
  const page = await openPage('', null, zipSite);
  await typeRun(page, '1\n1 2 2\n1\n', 'the zip');
  check((await frameOf(page, 'the zip')).length > 0 && (await text(page)).includes('/****'), "the zip's site serves and runs");
  await page.close();
}

// 'g' on the canvas: the frame drawn is the one before with the marks at its end,
// in the scheme's colour, at the law's points: pure pursuit's look-ahead circle
// about the vehicle (the trail's last marker) with G on it, Stanley's F one wheel
// base (the grid's 1 m) ahead of the vehicle and its foot joined to it; each
// mark's centre shows its colour on the canvas; 'g' again gives the frame back.
{
  const page = await openPage('?lang=en');
  await type(page, '1\n1 2 2\n1\n');
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, "'g': the key prompt");
  await page.waitForTimeout(100);
  await type(page, 'x');
  await until(page, () => document.activeElement && document.activeElement.id === 'window', null, "'g': canvas focus");
  const frameOf = () => page.evaluate(() => window.agvsim.frame());
  const commands = (f) => {
    const out = [];
    for (let at = 0; at + 2 <= f.length; at += 2 + f[at + 1]) out.push({ op: f[at], a: f.slice(at + 2, at + 2 + f[at + 1]) });
    return out;
  };
  const colours = { u: [0.800, 0.475, 0.655], n: [0.902, 0.624, 0.000] };
  const near = (x, y) => Math.abs(x - y) < 1e-5;
  for (const scheme of ['u', 'n']) {
    for (const k of '2' + scheme + 'ssssssssssssssssssss') await page.keyboard.type(k);
    await settled(page);
    const before = await frameOf();
    await page.keyboard.type('g');
    await settled(page);
    const after = await frameOf();
    check(after.length > before.length && before.every((v, i) => v === after[i]), `'g' ${scheme}: the marks only add to the frame's end`);
    const all = commands(before), extra = commands(after.slice(before.length));
    const trail = all.filter((c) => c.op === 16 && c.a[1] === 0 && c.a[2] === 1 && c.a[3] === 0).pop();
    const V = [trail.a[6 + 2 * (trail.a[5] - 1)], trail.a[7 + 2 * (trail.a[5] - 1)]];
    const metre = all.find((c) => c.op === 13).a[4];
    const c = colours[scheme];
    const ofColour = (cmd, at) => near(cmd.a[at], c[0]) && near(cmd.a[at + 1], c[1]) && near(cmd.a[at + 2], c[2]);
    const discs = extra.filter((d) => d.op === 4 && ofColour(d, 3)).map((d) => [d.a[0], d.a[1]]);
    const dist = (p, q) => Math.hypot(p[0] - q[0], p[1] - q[1]);
    if (scheme === 'u') {
      const circle = extra.find((d) => d.op === 15 && ofColour(d, 1));
      const pts = [];
      for (let j = 0; circle && j < circle.a[5]; j++) pts.push([circle.a[6 + 4 * j], circle.a[7 + 4 * j]]);
      const r = pts.length ? dist(pts[0], V) : NaN;
      check(discs.length === 2 && pts.length > 0 && pts.every((p) => Math.abs(dist(p, V) - r) < 1e-9) &&
            Math.abs(dist(discs[0], V) - r) < 1e-9, "'g' u: G on the look-ahead circle about the vehicle", JSON.stringify({ discs, r }));
    } else {
      const line = extra.find((d) => d.op === 3 && ofColour(d, 5));
      check(discs.length === 3 && Math.abs(dist(discs[1], V) - metre) < 1e-9 && line &&
            dist([line.a[0], line.a[1]], discs[1]) < 1e-12 && dist([line.a[2], line.a[3]], discs[0]) < 1e-12,
            "'g' n: F one wheel base ahead of the vehicle, joined to its foot", JSON.stringify({ discs, V, metre }));
    }
    const shown = await page.evaluate((ps) => {
      const ctx = document.getElementById('window').getContext('2d');
      return ps.map(([x, y]) => Array.from(ctx.getImageData(Math.floor((x + 1) * 400), Math.floor((1 - y) * 400), 1, 1).data.slice(0, 3)));
    }, discs.slice(scheme === 'n' ? 1 : 0));  // the foot may lie under F
    check(shown.length > 0 && shown.every((p) => p.every((v, i) => Math.abs(v - Math.round(c[i] * 255)) <= 1)),
          `'g' ${scheme}: each mark shows its colour on the canvas`, JSON.stringify(shown));
    await page.keyboard.type('g');
    await settled(page);
    const back = await frameOf();
    check(back.length === before.length && back.every((v, i) => v === before[i]), `'g' ${scheme} again: the frame as before`);
  }
  await page.close();
}

// --- what the student sees: the terminal's screen, read from its buffer ---------
const screenOf = (page) => page.evaluate(() => window.agvsim.screen());
const waitsAt = (page, prompt, what) => until(page, (p) => !window.agvsim.typing() && window.agvsim.waiting() &&
                                              window.agvsim.consoleText().endsWith(p), prompt, what);
// text typed through an input method: composed, then committed at once
async function compose(page, text) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text: text.slice(0, 1), selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
}
// text pasted into the terminal as the clipboard gives it
const paste = (page, text) => page.evaluate((t) => {
  const data = new DataTransfer();
  data.setData('text/plain', t);
  document.querySelector('#console textarea').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
}, text);

// Each typed answer shows once, edited as typed. At the prompt for the
// constants each sequence but the last is refused (the prompt comes again),
// so one page goes through the table; the line on screen is the prompt and
// the answer, once.
{
  const page = await openPage();
  await type(page, '1\n');
  const prompt = 'A L n=';
  await waitsAt(page, prompt, 'the constants prompt');
  const keys = (names) => async () => { for (const k of names) await page.keyboard.press(k); };
  const cases = [
    { what: 'plain', act: () => type(page, '1 2 x'), shown: '1 2 x' },
    { what: 'backspace', act: async () => { await type(page, '1 2 3'); await keys(['Backspace', 'Backspace'])(); await type(page, 'y'); }, shown: '1 2y' },
    { what: 'arrows, Home, End, Delete; up and down do nothing',
      act: async () => { await type(page, '2 z'); await keys(['Home'])(); await type(page, '1 '); await keys(['End', 'ArrowLeft', 'Delete', 'ArrowUp', 'ArrowDown'])();
                         await type(page, 'q'); }, shown: '1 2 q' },
    { what: 'a wide character deleted', act: async () => { await type(page, '1 2'); await compose(page, '２'); await keys(['Backspace'])(); await type(page, 'w'); },
      shown: '1 2w' },
    { what: 'paste, its escape sequences dropped',
      act: () => paste(page, '1 2 \x1b[31mp\x1b]8;;https://example.invalid/\x07link\x1b]8;;\x07\x9b2J\x07'), shown: '1 2 plink2J' },
    { what: 'composition, full width', act: () => compose(page, '１　２　２'), shown: '１　２　２', taken: true },
  ];
  for (const c of cases) {
    await c.act();
    await page.keyboard.press('Enter');
    if (c.taken) await waitsAt(page, '(0.2Hz～4Hz)=', `${c.what}: taken`);
    else await until(page, (p) => window.agvsim.waiting() && window.agvsim.consoleText().endsWith('入力が数値でない' + p) ||
                                 window.agvsim.consoleText().split(p).length > 2 && window.agvsim.waiting(), prompt, `${c.what}: asked again`);
    await page.waitForTimeout(50);
    const lines = (await screenOf(page)).lines.filter((l) => l.includes(prompt));
    const answered = c.taken ? lines[lines.length - 1] : lines[lines.length - 2];
    // (an erased cell keeps the blank the erasing wrote, as a terminal's erase does)
    check(answered !== undefined && answered.trimEnd().endsWith(prompt + c.shown) && answered.split(c.shown).length === 2,
          `typing, ${c.what}: the answer shows once`, JSON.stringify(answered && answered.slice(-30)));
  }
  const screen = await screenOf(page);
  check(screen.lines.every((l) => !l.includes('link') || !l.includes('example')) && await page.evaluate(() => window.agvsim.plainScreen()),
        'typing: nothing pasted takes effect as a control', '');
  await page.close();
}

// A link's values: printable, one answer each, as many numbers as the prompt
// takes; a refused one is said naming it, and the dialogue waits at its prompt.
{
  const cases = [
    { q: '?path=%1B[2J%1B[H%1B[31mFAKE', name: 'path', prompt: 'Input I= ' },
    { q: '?path=1%0A1%202%202%0A1', name: 'path', prompt: 'Input I= ' },
    { q: '?path=1&params=1,2,2%0A3&fn=1', name: 'params', prompt: 'A L n=' },
    { q: '?path=1&params=1,2,2,3&fn=1', name: 'params', prompt: 'A L n=' },
    { q: '?path=1&params=1,2&fn=1', name: 'params', prompt: 'A L n=' },
    { q: '?path=1&params=1,2,2&fn=%1B]8;;https://example.invalid/%07click%20me%1B]8;;%07', name: 'fn', prompt: '(0.2Hz～4Hz)=' },
    { q: '?path=1&params=1,2,2&fn=1%C2%9B2J', name: 'fn', prompt: '(0.2Hz～4Hz)=' },
    { q: '?path=1&params=1,2,2&fn=1%07', name: 'fn', prompt: '(0.2Hz～4Hz)=' },
    { q: '?path=1&params=1,2,2&fn=1%7F', name: 'fn', prompt: '(0.2Hz～4Hz)=' },
    { q: '?path=1&params=1,2,2&fn=1&offset=0.1,2,3', name: 'offset', prompt: 'ψ0[deg]=' },
    { q: '?wheelbase=1.5%1B[2J&path=1&params=1,2,2&fn=1', name: 'wheelbase', prompt: 'Input I= ' },
  ];
  // four pages at a time: each waits mostly for its program to load
  const oneLink = async (c) => {
    const page = await openPage(c.q);
    await waitsAt(page, c.prompt, `${c.q}: the dialogue waits at its prompt`);
    const screen = await screenOf(page);
    const said = screen.lines.filter((l) => l.includes(`${c.name}=`) && l.includes('入力しない'));
    const written = await text(page), banner = written.split('\n').find((l) => l.trim() !== '');  // the program's first line, not cleared
    check(said.length === 1 && await page.evaluate(() => window.agvsim.plainScreen()) && !screen.lines.some((l) => l.includes('FAKE') || l.includes('click me')) &&
          screen.lines.includes(banner.trimEnd()) && screen.lines[screen.lines.length - 1].trimEnd() === written.split('\n').pop().trimEnd(),
          `link ${c.q}: refused in one line, no control's effect, the dialogue at its prompt`, JSON.stringify(said));
    await page.close();
  };
  for (let k = 0; k < cases.length; k += 4) await Promise.all(cases.slice(k, k + 4).map(oneLink));
  // junk after a known value is dropped, and the fragment stays
  const page = await openPage('?lang=en%3Cscript%3E&path=1&params=1,2,2&fn=1&agv=2x&scheme=d%3C#law=k');
  await idle(page, 'junk');
  const address = await page.evaluate(() => location.search + location.hash);
  check(address === '?path=1&params=1,2,2&fn=1&agv=2&scheme=d&lang=en#law=k' && (await text(page)).includes('Input I='),
        'a link: junk after a known value dropped, the fragment kept', address);
  await page.close();
}

// The canvas, the address and the link show the same run: after 'c', 'f' and
// 'o' the canvas draws the new run at once; a link opened fresh draws the same
// frame and pixels, after 'o', 'f', the steps and the view keys and the wheel.
{
  const pixels = (page) => page.evaluate(() => {
    const d = document.getElementById('window').getContext('2d').getImageData(0, 0, 800, 800).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i++) h = Math.imul(h ^ d[i], 16777619) >>> 0;
    return h;
  });
  const page = await openPage();
  await typeRun(page, '1\n1 2 2\n1\n', 'the link');
  await page.keyboard.type('2');
  await page.keyboard.type('d');
  const passes = [
    { key: 'c', answers: '15\n3 0.5\n0.7\n' },
    { key: 'o', answers: '0.02 5\n\n\n' },
    { key: 'f', answers: '2\n' },
  ];
  for (const p of passes) {
    await page.keyboard.type(p.key);
    await until(page, () => window.agvsim.waiting() && document.activeElement.tagName === 'TEXTAREA', null, `'${p.key}' asks`);
    await typeRun(page, p.answers, `'${p.key}'`);
    if (p.key === 'f') {
      for (const k of 'ssvgwxY') await page.keyboard.type(k);
      const box = await page.locator('#window').boundingBox();
      await page.mouse.move(box.x + 250, box.y + 300);
      await page.mouse.wheel(0, -100);
    }
    const drawn = await frameOf(page, `after '${p.key}'`);
    await page.click('#link');
    const fresh = await openPage(page.url().slice(site.length));
    check(await frameOf(fresh, 'the link') === drawn && await pixels(fresh) === await pixels(page),
          `after '${p.key}': the canvas draws the run the address names, and its link the same frame and pixels`, page.url());
    await fresh.close();
  }
  // after Esc the run stays drawn: its link, a note that clears, keys that show they do nothing
  await page.keyboard.press('Escape');
  await until(page, () => !document.getElementById('again').hidden, null, 'Esc');
  await page.click('#link');
  const after = await page.evaluate(() => [document.getElementById('linkNote').textContent,
                                           Array.from(document.querySelectorAll('#keys button')).every((b) => b.disabled)]);
  check(after[0].includes('?path=15&params=3,0.5&fn=2') && after[1], 'after Esc: the link names the run drawn; the keys disabled', JSON.stringify(after));
  await page.close();
}

// A phone (390 x 844, touch), both languages: a first run by its keyboard in
// full-width digits; at every prompt the prompt line on the screen, the
// terminal's sideways scroll the least that shows the cursor; the buttons
// 44 px, named, disabled at a line prompt; a button at the key prompt is the key.
for (const lang of ['ja', 'en']) {
  const page = await openPage(lang === 'en' ? '?lang=en' : '', screens[2].options);
  const where = () => page.evaluate(() => {
    const screen = document.querySelector('#console .xterm-screen').getBoundingClientRect();
    const box = document.getElementById('console');
    const s = window.agvsim.screen();
    const cell = screen.height / window.agvsim.rows();
    return { top: screen.top + window.agvsim.cursorRow() * cell, cell, height: window.innerHeight,
             x: s.cursorX * screen.width / window.agvsim.columns(), scroll: box.scrollLeft, width: box.clientWidth,
             keys: Array.from(document.querySelectorAll('#keys button')).map((k) => k.disabled) };
  });
  const prompts = [['Input I= ', 'Input I= '], ['A L n=', 'number of waves n ='], ['(0.2Hz～4Hz)=', 'fn(0.2Hz-4Hz)=']];
  const answers = ['１', '１　２　２', '１'];
  for (let k = 0; k < prompts.length; k++) {
    const prompt = prompts[k][lang === 'en' ? 1 : 0];
    await waitsAt(page, prompt, `phone ${lang}: prompt ${k + 1}`);
    await page.waitForTimeout(150);
    const w = await where();
    const least = Math.max(0, w.x + 10 - w.width);
    check(w.top >= 0 && w.top + w.cell <= w.height && w.scroll <= least + 20 && w.x >= w.scroll && w.x < w.scroll + w.width &&
          w.keys.every((d) => d), `phone ${lang}: prompt ${k + 1} on the screen, scrolled to show the cursor, the keys disabled`, JSON.stringify(w));
    await compose(page, answers[k]);
    await page.keyboard.press('Enter');
  }
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, `phone ${lang}: the key prompt`);
  await page.waitForTimeout(150);
  const w = await where();
  check(w.top >= 0 && w.top + w.cell <= w.height && w.scroll === 0 && w.keys.every((d) => !d), `phone ${lang}: the key prompt on the screen, the keys live`,
        JSON.stringify(w));
  const buttons = await page.evaluate(() => Array.from(document.querySelectorAll('button:not([hidden])')).map((b) => {
    const r = b.getBoundingClientRect();
    return { w: r.width, h: r.height, name: b.getAttribute('aria-label') || b.textContent, title: b.title || b.textContent, text: b.textContent };
  }));
  check(buttons.every((b) => b.w >= 44 && b.h >= 44), `phone ${lang}: every button at least 44 x 44`,
        JSON.stringify(buttons.filter((b) => b.w < 44 || b.h < 44).slice(0, 3)));
  const named = buttons.filter((b) => b.text.length <= 2);
  check(named.every((b) => b.name.length >= 5 && b.title === b.name && (lang === 'ja' ? /[ぁ-んァ-ン一-龥]/.test(b.name) : !/[ぁ-ん]/.test(b.name))) &&
        named.some((b) => b.name === (lang === 'ja' ? '1FDW1FSを表示' : 'show the 1FDW1FS')), `phone ${lang}: each key's button named for what it does`,
        JSON.stringify(named.slice(0, 3)));
  await page.tap('#keys button[data-key="50"]');  // '2' at the key prompt: the key
  await until(page, () => window.agvsim.consoleText().endsWith('       2') && window.agvsim.idle(), null, `phone ${lang}: a button is the key`);
  check((await text(page)).includes('/****'), `phone ${lang}: a button at the key prompt ends the pass`);
  await page.close();
}

// "loading …" from the first paint until the first prompt, its bar filled by the share loaded
{
  const context = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 100, downloadThroughput: 1e6, uploadThroughput: 1e6 });
  await page.goto(site, { waitUntil: 'commit' });
  await page.waitForSelector('#loading', { state: 'visible' });
  const early = await page.evaluate(() => document.getElementById('loading').innerText);
  await page.waitForFunction(() => window.agvsim && document.querySelector('#loading.measured span') &&
                                   parseFloat(document.querySelector('#loading span').style.width) > 0, null, { timeout: 60000 });
  await page.evaluate(() => window.agvsim.ready);
  const late = await page.evaluate(() => document.getElementById('loading').hidden);
  check(/読み込み中|loading/.test(early) && late, '"loading …" from the first paint until the first prompt, the share shown', early);
  await context.close();
}

await closeBrowser();
console.log(counted.failures === 0 ? 'web stage: all checks passed' : `web stage: ${counted.failures} checks failed`);
process.exit(counted.failures === 0 ? 0 : 1);
