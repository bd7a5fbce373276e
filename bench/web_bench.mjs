// The page's figures for bench/web-bench.sh: node web_bench.mjs PORT NATIVE_MS SITE_BYTES [RUNS] [EDITOR_BYTES] [SITE_BUDGET].
// NATIVE_MS: the desktop program's batch on one thread (the median of its runs).
import { chromium } from 'playwright-core';

const [port, nativeMs, siteBytes, runsArg, editorBytes = '0', siteBudget = '2097152'] = process.argv.slice(2);
const runs = Math.max(1, +(runsArg || 5));
const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args });
const line = (what, value, limit, ok) => console.log(`${what.padEnd(46)} ${value.padStart(12)}   limit ${limit}  ${ok ? 'ok' : 'OVER'}`);
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2; };

// A fresh page up to the fn prompt of the cosine defaults, its first prompt's time.
async function pageAtFn() {
  const page = await browser.newPage({ viewport: { width: 1500, height: 840 } });
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.evaluate(() => window.agvsim.ready);
  const firstPrompt = await page.evaluate(() => performance.getEntriesByName('agvsim-ready')[0].startTime);
  for (const ch of '1\r1 2 2\r') await page.keyboard.type(ch === '\r' ? '\n' : ch).catch(() => {});
  // the program waits for an answer (this also loads the driver's helpers into the page before the timing)
  await page.waitForFunction(() => window.agvsim.waiting());
  await page.keyboard.type('1');
  return { page, firstPrompt };
}

// The batch as the user waits for it, timed in the page: from the Enter that
// ends the fn (its event's time) to the write that ends the key prompt after
// the computation, so the driver's round trips and polling are not counted.
async function batchOnce(page) {
  await page.evaluate(() => {
    window.benchBatch = new Promise((done) => {
      let start = null;
      document.addEventListener('keydown', (e) => { if (e.key === 'Enter' && start === null) start = e.timeStamp; }, true);
      const p = Module.agvPage, write = p.write;
      p.write = (bytes) => {
        write(bytes);
        if (start !== null && window.agvsim.consoleText().endsWith('       ')) {
          p.write = write;
          done(performance.now() - start);
        }
      };
    });
  });
  await page.keyboard.press('Enter');
  return page.evaluate(() => window.benchBatch);
}

const prompts = [], batches = [];
let last = null;
for (let i = 0; i < runs; i++) {
  if (last) await last.close();
  const { page, firstPrompt } = await pageAtFn();
  prompts.push(firstPrompt);
  batches.push(await batchOnce(page));
  last = page;
}
const firstPrompt = median(prompts), webMs = median(batches);
line('first prompt after the load [ms]', firstPrompt.toFixed(1), '1000', firstPrompt <= 1000);
line(`batch of the cosine defaults, page [ms]`, webMs.toFixed(1), `3 x ${nativeMs}`, webMs <= 3 * +nativeMs);
line('  the desktop program, one thread [ms]', String(nativeMs), '', true);
line('  page / desktop program', (webMs / +nativeMs).toFixed(2), '2', webMs <= 2 * +nativeMs);
console.log(`  (medians of ${runs} fresh pages; the page's batches [ms]: ${batches.map((b) => b.toFixed(1)).join(' ')})`);
const page = last;
await page.keyboard.type('x');

// a full trail: playback at 16 x to the end of the run, then the frame drawn again
for (let i = 0; i < 4; i++) await page.keyboard.type('+');
await page.keyboard.press('Space');
await page.waitForTimeout(3000);
const frameMs = await page.evaluate(() => {
  const n = 20, t = performance.now();
  for (let i = 0; i < n; i++) Module._webredraw();
  return (performance.now() - t) / n;
});
line('a full-trail frame, recorded and drawn [ms]', frameMs.toFixed(2), '16', frameMs <= 16);
line('the whole site, uncompressed [bytes]', siteBytes, siteBudget, +siteBytes <= +siteBudget);
line('  of which the law editor, editor.js [bytes]', editorBytes, '409600', +editorBytes <= 409600);

// The own law on the same page: from Run to its three runs drawn, the median
// of RUNS runs of each law (the worker warm after the first), against the
// page's batch above; and the trivial law's calls a second in the worker.
await page.evaluate(() => document.getElementById('lawToggle').click());
async function ownRuns(source) {
  await page.evaluate((s) => window.agvsim.law.setText(s), source);
  const times = [], rates = [];
  for (let i = 0; i < runs + 1; i++) {
    const before = await page.evaluate(() => window.agvsim.law.state.runs);
    await page.evaluate(() => window.agvsim.law.run());
    await page.waitForFunction((b) => window.agvsim.law.state.runs > b, before, { timeout: 120000 });
    const s = await page.evaluate(() => window.agvsim.law.state);
    if (i > 0 || runs === 1) { times.push(s.lastRunMs); rates.push(s.lastCalls / (s.lastMs / 1000)); }
  }
  return { ms: median(times), rate: median(rates) };
}
const trivial = await ownRuns('function law(obs) { return 0; }');
const pursuit = await ownRuns(await page.evaluate(() => { const m = document.getElementById('lawStarter'); m.value = 'pursuit'; m.dispatchEvent(new Event('change')); return window.agvsim.law.text(); }));
line('own runs of a trivial law, Run to drawn [ms]', trivial.ms.toFixed(1), `1.5 x ${webMs.toFixed(1)}`, trivial.ms <= 1.5 * webMs);
line('own runs of the pure-pursuit starter [ms]', pursuit.ms.toFixed(1), `3 x ${webMs.toFixed(1)}`, pursuit.ms <= 3 * webMs);
line('a trivial law, calls a second in the worker', trivial.rate.toExponential(2), '1e6', trivial.rate >= 1e6);
line('  the pursuit starter, calls a second', pursuit.rate.toExponential(2), '', true);
await browser.close();
