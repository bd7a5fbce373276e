// The web page in headless chromium against the desktop program's references
// (made by tests/web/web-stage.sh in WORK): usage: node web_test.mjs WORK PORT.
// Every check that fails is printed; the exit status is the number of failures.
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

const [work, port] = process.argv.slice(2);
const site = `http://127.0.0.1:${port}/`;
let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
}

const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args });

async function openPage(query = '') {
  const page = await browser.newPage({ viewport: { width: 1500, height: 840 } });
  page.on('pageerror', (e) => check(false, 'no error in the page', e.message));
  page.on('request', (r) => { if (!r.url().startsWith(site)) check(false, 'nothing fetched from elsewhere', r.url()); });
  await page.goto(site + query);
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
  await type(page, '0.02 5\n\n');
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, "'o': the key prompt again");
  const answered = (await text(page)).slice(before);
  check(!answered.includes(q ? 'type two numbers' : '数値を2つ入力'), `'o'${q}: nothing refused`, JSON.stringify(answered.slice(-200)));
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

await browser.close();
console.log(failures === 0 ? 'web stage: all checks passed' : `web stage: ${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
