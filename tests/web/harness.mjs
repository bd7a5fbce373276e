// What the page's browser tests share: the printed checks and their count,
// one headless chromium, and a new page of its own context that reports its
// errors and crash as failed checks.
import { chromium } from 'playwright-core';

// the checks that failed so far; the exit status of a test
export const counted = { failures: 0 };

// prints one check's verdict and counts a failure
export function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) counted.failures++;
}

const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
export const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args });

// Each page's context closes with the page, and those closes are awaited
// before the browser's: a browser closed while a context still closes cuts
// it off, and the rejection nobody awaited ends the test under load.
const closing = [];

// a page in a context of its own (screen: the context's options); where names
// the page in the crash's check
export async function newPage(screen, where) {
  const context = await browser.newContext(screen || { viewport: { width: 1600, height: 1000 } });
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, 'no error in the page', e.message));
  page.on('crash', () => check(false, 'the page does not crash', where));
  page.on('close', () => closing.push(context.close().catch((e) => check(false, 'a page closes with its context', e.message))));
  return page;
}

// closes the pages' contexts, then the browser
export async function closeBrowser() {
  await Promise.all(closing);
  await browser.close();
}
