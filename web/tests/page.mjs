// What the page's tests share: Debian's Chromium started headless through
// puppeteer-core (no browser of its own), the page opened from its file,
// the native taper-report run with the same command line, and a skip,
// naming the package, where one is missing.
import {execFileSync, spawnSync} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

export const [pagePath, nativePath] = process.argv.slice(2);

// Exit status 77: ctest counts the test as skipped.
export function skip(why) {
  console.log(why);
  process.exit(77);
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  } catch {
    return '';
  }
}

let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  skip('needs puppeteer-core: scripts/install-test-deps installs it (npm ci in web/tests)');
}
const chromium = chromiumPath();
if (chromium === '') skip('needs chromium: scripts/install-test-deps installs it');

// The browser, with a new empty profile, and the page, and every request
// that the page made. The page's policy lets no script fetch, even a blob
// of its own: a test that reads the record's bytes sets `readBlobs`.
export async function openPage({readBlobs = false} = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'taper-page-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium, args, headless: true,
    defaultViewport: {width: 1024, height: 768}});
  const page = await browser.newPage();
  if (readBlobs) await page.setBypassCSP(true);
  const requests = [];
  page.on('request', (r) => requests.push(r.url()));
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForSelector('body[data-ready=true]');
  return {
    browser, page, requests, errors,
    async close() {
      await browser.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// The native program's standard output and error, as bytes, and its
// status, run in `cwd`.
export function native(args, input = '', cwd = undefined) {
  const r = spawnSync(nativePath, args, {input, cwd});
  return {status: r.status, out: r.stdout, err: r.stderr};
}

// Types `value` into the field, as a person would, after clearing it.
export async function type(page, selector, value) {
  await page.click(selector, {clickCount: 3});
  await page.keyboard.press('Backspace');
  if (value !== '') await page.keyboard.type(value);
}

// The bytes at one of the page's blob URLs: the record it shows and
// prints, or a download.
export async function blobBytes(page, url) {
  const b64 = await page.evaluate(async (url) => {
    const bytes = new Uint8Array(await (await fetch(url)).arrayBuffer());
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    return btoa(s);
  }, url);
  return Buffer.from(b64, 'base64');
}
