// The page's figures for bench/web-bench.sh: node web_bench.mjs PORT NATIVE_MS SITE_BYTES.
import { chromium } from 'playwright-core';

const [port, nativeMs, siteBytes] = process.argv.slice(2);
const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args });
const page = await browser.newPage({ viewport: { width: 1500, height: 840 } });
const line = (what, value, limit, ok) => console.log(`${what.padEnd(46)} ${value.padStart(12)}   limit ${limit}  ${ok ? 'ok' : 'OVER'}`);

await page.goto(`http://127.0.0.1:${port}/`);
await page.evaluate(() => window.agvsim.ready);
const firstPrompt = await page.evaluate(() => performance.getEntriesByName('agvsim-ready')[0].startTime);
line('first prompt after the load [ms]', firstPrompt.toFixed(1), '1000', firstPrompt <= 1000);

for (const ch of '1\r1 2 2\r') await page.keyboard.type(ch === '\r' ? '\n' : ch).catch(() => {});
await page.keyboard.type('1');
const t0 = Date.now();
await page.keyboard.press('Enter');
await page.waitForFunction(() => window.agvsim.consoleText().endsWith('       '), null, { timeout: 120000 });
const webMs = Date.now() - t0;
line('batch of the cosine defaults, page [ms]', String(webMs), `3 x ${nativeMs}`, webMs <= 3 * +nativeMs);
line('  the desktop program, one thread [ms]', String(nativeMs), '', true);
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
line('the whole site, uncompressed [bytes]', siteBytes, '2097152', +siteBytes <= 2097152);
await browser.close();
