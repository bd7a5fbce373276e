// The law panel in headless chromium: the pure-pursuit starter against the
// built-in pure pursuit of the same page, the linear starter against the same
// law through the Python module (made by tests/web/web-stage.sh in WORK), the
// law's failures and a law that never returns, a link that carries a law, and
// the panel on a phone.
// usage: node law_test.mjs WORK PORT; the exit status is the number of failures.
import { readFileSync } from 'node:fs';
import { check, closeBrowser, counted, newPage } from './harness.mjs';

const [work, port] = process.argv.slice(2);
const site = `http://127.0.0.1:${port}/`;

async function openPage(address, screen = null) {
  const page = await newPage(screen, address);
  page.on('request', (r) => { if (!r.url().startsWith(site) && !r.url().startsWith('blob:')) check(false, 'nothing fetched from elsewhere', r.url()); });
  await page.goto(address.startsWith('http') ? address : site + address);
  await until(page, () => window.agvsim.idle(), null, 'the page is idle after its query');
  return page;
}
async function until(page, fn, arg, what, timeout = 60000) {
  try {
    await page.waitForFunction(fn, arg, { timeout });
    return true;
  } catch (e) {
    check(false, what, 'timed out');
    return false;
  }
}
const runs = (page) => page.evaluate(() => window.agvsim.law.state.runs);
// presses Run and waits for the own runs to be committed
async function runLaw(page, what) {
  const before = await runs(page);
  await page.click('#lawRun');
  return until(page, (b) => window.agvsim.law.state.runs > b, before, `${what}: the own runs are committed`);
}
async function key(page, k) {
  await page.focus('#window');
  await page.keyboard.type(k);
  await until(page, () => window.agvsim.idle(), null, `key ${k} is done`);
}
// the samples download as a map 'agv,mode' -> rows of {column: number}
async function samples(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#samples')]);
  const lines = readFileSync(await download.path(), 'utf8').trim().split('\n');
  return tableOf(lines);
}
function tableOf(lines) {
  const head = lines[0].split(',');
  const m = new Map();
  for (const line of lines.slice(1)) {
    const f = line.split(',');
    const row = Object.fromEntries(head.map((h, i) => [h, f[i] === '' ? NaN : +f[i]]));
    const k = `${row.agv},${row.mode}`;
    if (!m.has(k)) m.set(k, []);
    m.get(k).push(row);
  }
  return m;
}
// the largest difference of the columns between two runs' rows, or why they cannot be compared
function worst(a, b, columns, tolerance) {
  if (!a || !b) return { bad: 'a run is missing' };
  if (a.length !== b.length) return { bad: `${a.length} samples against ${b.length}` };
  let most = 0;
  for (let k = 0; k < a.length; k++)
    for (const c of columns) {
      const d = Math.abs(a[k][c] - b[k][c]);
      if (!(d <= tolerance(b[k][c]))) return { bad: `sample ${k} column ${c}: ${a[k][c]} vs ${b[k][c]}` };
      most = Math.max(most, d);
    }
  return { most };
}
const outcomes = (page) => page.evaluate(() => [0, 1, 2].map((a) => window.Module._webownoutcome(a)));
const runError = 5;  // RunOutcome's runError

// --- the starters against the built-in pursuit and the module -------------------
const typedLaw = 'function law(obs) { return -3 * obs.d - 1.5 * obs.heading_error; }';
let linkWithLaw = '', typedFrame = null;
{
  const page = await openPage('?path=1&params=1,2,2&fn=1&lang=en');
  check(await page.isHidden('#lawPanel') && !await page.evaluate(() => 'AgvEditor' in window),
        'the law panel is folded away until its button opens it, its editor not loaded');
  await page.click('#lawToggle');
  check(await page.waitForSelector('#lawEditor .cm-content', { timeout: 10000 }).then(() => true, () => false),
        'the button opens the panel with its editor');
  check((await page.evaluate(() => window.agvsim.law.text())).includes('function law(obs)'), 'the editor holds the pure-pursuit starter first');
  await runLaw(page, 'pure pursuit on the cosine');
  await key(page, 'v');
  for (const [name, table] of [['the cosine defaults', await samples(page)]]) {
    for (const a of [1, 2, 3]) {
      const w = worst(table.get(`${a},7`), table.get(`${a},5`), ['d'], () => 1e-6);
      check(!w.bad, `the pursuit starter's d is the built-in pursuit's within 1e-6 m, AGV${a}, ${name}`, w.bad || `at most ${w.most}`);
    }
  }
  // a new path, and Run again
  await page.focus('#window');
  await page.keyboard.type('c');
  await until(page, () => window.agvsim.waiting(), null, "'c' asks for the path");
  await page.keyboard.type('15\n2 0.5\n1\n');
  await until(page, () => window.agvsim.consoleText().endsWith('       ') && window.agvsim.waiting(), null, 'the arc: the key prompt');
  await page.keyboard.type('x');
  await until(page, () => window.agvsim.idle(), null, 'the arc is shown');
  await runLaw(page, 'pure pursuit on the arc');
  const arc = await samples(page);
  for (const a of [1, 2, 3]) {
    const w = worst(arc.get(`${a},7`), arc.get(`${a},5`), ['d'], () => 1e-6);
    check(!w.bad, `the pursuit starter's d is the built-in pursuit's within 1e-6 m, AGV${a}, the arc`, w.bad || `at most ${w.most}`);
  }
  // the linear starter against the same law through the module, on the arc
  await page.selectOption('#lawStarter', 'linear');
  await runLaw(page, 'the linear starter');
  const mine = await samples(page);
  const module = tableOf(readFileSync(`${work}/native/linear-own.csv`, 'utf8').trim().split('\n'));
  for (const a of [1, 2, 3]) {
    const w = worst(mine.get(`${a},7`), module.get(`${a},7`), ['t', 'x', 'y', 'theta', 'phi', 'd'], (x) => 1e-9 + 1e-7 * Math.abs(x));
    check(!w.bad, `the linear starter is the module's law of the same formula, AGV${a}`, w.bad || `at most ${w.most}`);
  }
  // the same law every 50 ms: called at the start of every tenth 5 ms step and
  // held between, as the module calls it with the same period
  await page.fill('#lawPeriod', '0.05');
  await runLaw(page, 'the linear starter every 50 ms');
  const held = await samples(page);
  const modulePeriod = tableOf(readFileSync(`${work}/native/linear-own-period.csv`, 'utf8').trim().split('\n'));
  for (const a of [1, 2, 3]) {
    const w = worst(held.get(`${a},7`), modulePeriod.get(`${a},7`), ['t', 'x', 'y', 'theta', 'phi', 'd'], (x) => 1e-9 + 1e-7 * Math.abs(x));
    check(!w.bad, `every 50 ms: the linear starter is the module's law with the same period, AGV${a}`, w.bad || `at most ${w.most}`);
  }
  const calls = await page.evaluate(() => window.agvsim.law.state.lastCalls);
  const moduleCalls = +readFileSync(`${work}/native/linear-own-period.calls`, 'utf8');
  const periods = [1, 2, 3].reduce((n, a) => n + held.get(`${a},7`).at(-1).t / 0.05, 0);
  check(calls === moduleCalls && Math.abs(calls - periods) <= 3, 'every 50 ms: the law is called once per ten steps, as often as the module calls it',
        `${calls} calls, the module's ${moduleCalls}, ${periods.toFixed(1)} periods in the three runs`);
  // a law typed by hand, its canvas under 'm' (compare off, as the link opens), and its link
  await key(page, 'v');
  await page.click('#lawEditor .cm-line');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(typedLaw);
  const typed = await page.evaluate(() => window.agvsim.law.text());
  check(typed === typedLaw, 'the editor takes a law typed by hand', JSON.stringify(typed.slice(0, 200)));
  await runLaw(page, 'the typed law');  // (every 50 ms still: the link carries the period)
  await key(page, 'm');
  typedFrame = await page.evaluate(() => window.agvsim.frame());
  await page.click('#link');
  await until(page, () => location.hash.startsWith('#law='), null, 'the link carries the law in the fragment');
  linkWithLaw = await page.evaluate(() => location.href);
  await page.close();
}

// --- a link with a law: shown, never run before Run ------------------------------
{
  const page = await openPage(linkWithLaw);
  await page.evaluate(() => window.agvsim.law.linkRead);
  check(await page.evaluate(() => window.agvsim.law.text()) === typedLaw, "the link's law is in the editor");
  check(await page.isVisible('#lawNotice'), 'a notice says that the law came with the link');
  check(await page.inputValue('#lawPeriod') === '0.05' && linkWithLaw.endsWith('&period=0.05'), "the link's period is in its field",
        linkWithLaw.slice(-30));
  await page.waitForTimeout(500);
  const idleText = await page.evaluate(() => window.agvsim.consoleText());
  check(await runs(page) === 0 && !idleText.includes('own law'), "nothing of the link's law runs before Run");
  await runLaw(page, "the link's law");
  await key(page, 'm');
  const frame = await page.evaluate(() => window.agvsim.frame());
  check(JSON.stringify(frame) === JSON.stringify(typedFrame), "after Run the canvas is that of the law typed by hand");
  await page.close();
}

// --- failures end the own runs only; a law that never returns ---------------------
{
  const page = await openPage('?path=1&params=1,2,2&fn=1');
  await page.click('#lawToggle');
  const failing = [
    ['an exception', 'function law(obs) {\n  return obs.nothing.x;\n}', /TypeError: .*\(line 2, column \d+\)/],
    ['not a number', 'function law(obs) { return obs.t > 1 ? NaN : 0; }', /not a finite number/],
    ['a syntax error', 'function law(obs) {\n  return 1 +;\n}', /SyntaxError: .*\(line 2, column 13\)/],
  ];
  for (const [what, source, said] of failing) {
    await page.evaluate((s) => window.agvsim.law.setText(s), source);
    await runLaw(page, what);
    const t = await page.evaluate(() => window.agvsim.consoleText());
    const last = t.slice(t.lastIndexOf('自分の制御則'));
    check(said.test(last) && said.test(await page.textContent('#lawStatus')), `${what}: the terminal and the panel say why`, last.trim());
    check((await outcomes(page)).every((o) => o === runError), `${what}: the own runs end with the outcome error`);
  }
  // a period the module refuses is refused before any run; the law sees its period as obs.period
  const refusedAt = await runs(page);
  for (const p of ['0.007', '2', 'abc']) {
    await page.fill('#lawPeriod', p);
    await page.click('#lawRun');
    await until(page, (p) => document.getElementById('lawStatus').textContent.startsWith(`周期 ${p} s は受け付けない`), p,
                `period ${p}: refused in the panel`, 10000);
  }
  check(await runs(page) === refusedAt, 'a refused period: nothing runs');
  await page.evaluate(() => window.agvsim.law.setText('function law(obs) { throw new Error("period " + obs.period); }'));
  for (const [p, seen] of [['0.05', 'period 0.05 '], ['', 'period null ']]) {
    await page.fill('#lawPeriod', p);
    await runLaw(page, `obs.period with ${p || 'no period'}`);
    check((await page.textContent('#lawStatus')).includes(seen), `the law sees obs.period ${seen.trim().slice(7)}`, await page.textContent('#lawStatus'));
  }
  await key(page, 'v');  // compare: every run in the samples
  const before = await samples(page);
  await page.evaluate(() => { window.agvsim.law.state.stopAfter = 300; return window.agvsim.law.setText('function law(obs) { while (true) {} }'); });
  const stopRuns = await runs(page);
  await page.click('#lawRun');
  await until(page, () => !document.getElementById('lawStop').hidden, null, 'a law that never returns: the stop button appears', 10000);
  // the page answers a button while the law loops
  const frame = await page.evaluate(() => window.agvsim.frame().length);
  await page.click('#keys button[data-key="118"]');
  check(await until(page, (n) => window.agvsim.frame().length !== n, frame, 'a button is answered while the law loops', 10000),
        'the canvas answers "v" while the law loops');
  await page.click('#lawStop');
  await until(page, (b) => window.agvsim.law.state.runs > b, stopRuns, 'stop ends the own runs');
  check(/stopped after \d+(\.\d)? s|\d+(\.\d)? 秒で止めた/.test(await page.textContent('#lawStatus')), 'stop says after how long', await page.textContent('#lawStatus'));
  check((await outcomes(page)).every((o) => o === runError), 'stop: the own runs end with the outcome error');
  await key(page, 'v');  // compare again, after the button's 'v'
  const after = await samples(page);
  check([1, 2, 3].every((a) => after.get(`${a},7`).length === 1), 'stop: the own runs keep sample 0 only');
  check([2, 3, 4, 5, 6].every((m) => JSON.stringify(after.get(`1,${m}`)) === JSON.stringify(before.get(`1,${m}`))),
        'the built-in runs stay as they were');
  // a new worker takes the next law
  await page.evaluate(() => window.agvsim.law.setText('function law(obs) { return 0; }'));
  await runLaw(page, 'a law after a stop');
  check((await outcomes(page)).every((o) => o !== runError), 'after a stop the next law runs');
  await page.close();
}

// --- a phone: the panel opens, takes text and runs, nothing cut off ---------------
{
  const page = await openPage('?path=1&params=1,2,2&fn=1', { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  await page.tap('#lawToggle');
  await page.tap('#lawEditor .cm-content');
  await page.keyboard.press('Control+End');
  await page.keyboard.type('\n// mine');
  check((await page.evaluate(() => window.agvsim.law.text())).endsWith('// mine'), 'phone: the editor takes text');
  const before = await runs(page);
  await page.tap('#lawRun');
  await until(page, (b) => window.agvsim.law.state.runs > b, before, 'phone: Run computes the own runs');
  const overflow = await page.evaluate(() => {
    const r = document.getElementById('lawPanel').getBoundingClientRect();
    return [document.documentElement.scrollWidth, r.left, r.right];
  });
  check(overflow[0] <= 390 && overflow[1] >= 0 && overflow[2] <= 390, 'phone: nothing of the page or the panel is cut off', overflow.join(' '));
  await page.close();
}

await closeBrowser();
process.exit(counted.failures);
