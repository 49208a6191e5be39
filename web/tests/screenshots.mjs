// Takes the README's pictures of the page (not a test): the form with the
// Morse 2 socket held to a tolerance, and the record it prints.
//   node web/tests/screenshots.mjs build/default/web/taper-report.html build/default/report/taper-report docs/
import path from 'node:path';

import {openPage, type} from './page.mjs';

const folder = process.argv[4] ?? '.';
const browser = await openPage();
const {page} = browser;
for (const [field, value] of [['#d1', '0.600'], ['#h1', '1.6982'], ['#d2', '0.675'], ['#h2', '0.1588'],
  ['#standard', 'Morse 2'], ['#tolerance', '30'], ['#operator', 'A. Smith'], ['#part', 'Spindle 7'],
  ['#date', '2026-12-01']]) {
  await type(page, field, value);
}
await page.focus('#h2');
await page.evaluate(() => window.scrollTo(0, 0));
await page.screenshot({path: path.join(folder, 'web-form.png')});
const opened = new Promise((resolve) => browser.browser.once('targetcreated', resolve));
await page.focus('#print');
await page.keyboard.press('Enter');
const record = await (await opened).page();
await record.setViewport({width: 1024, height: 768});
await record.waitForFunction(() => document.readyState === 'complete');
await record.screenshot({path: path.join(folder, 'web-record.png')});
await browser.close();
