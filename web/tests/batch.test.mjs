// A CSV file chosen at the page gives the native program's batch record,
// CSV and JSON Lines byte for byte, and its messages on standard error:
// the README's bores (a refused row named by its line), the sockets of
// docs/ held to a standard in groups of repeated readings, a file with a
// decimal comma and semicolons; then 200 random bores typed into the form
// give the native program's text report and JSON Lines, field by field.
import assert from 'node:assert/strict';
import {mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {blobBytes, native, openPage} from './page.mjs';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const folder = mkdtempSync(path.join(tmpdir(), 'taper-batch-'));

let browser;
before(async () => {
  browser = await openPage({readBlobs: true});
});
after(async () => browser?.close());

const kBatches = [
  {name: 'bores.csv', text: 'id,d1,h1,d2,h2\nA1,0.600,1.6982,0.675,0.1588\nA2,0.600,1.6990,0.675,0.1590\n' +
    'A3,0.600,1.69x2,0.675,0.1588\n', options: {date: '2026-12-01'}},  // dated: the clocks of two runs differ
  {file: path.join(source, 'docs/sockets.csv'),
    options: {standard: 'Morse 2', tolerance: '30', details: 'all', date: '2026-12-01', operator: 'A. Smith'}},
  {name: 'bores-de.csv', text: 'id;d1;h1;d2;h2\nB1;0,600;1,6982;0,675;0,1588\nB2;0,600;1,6990;0,675;0,1590\n',
    options: {delimiter: ';', 'decimal-comma': true, unit: 'in', date: '2026-12-01'}},
];

for (const batch of kBatches) {
  const file = batch.file ?? path.join(folder, batch.name);
  if (!batch.file) writeFileSync(file, batch.text);
  const name = path.basename(file);
  test(`${name}: the command line's record, CSV and JSON Lines`, {timeout: 60000}, async () => {
    const {page} = browser;
    await page.reload();
    await page.waitForSelector('body[data-ready=true]');
    const args = [];
    for (const [option, value] of Object.entries(batch.options)) {
      if (value === true) {
        await page.click(`#${option}`);
        args.push(`--${option}`);
      } else {
        await page.evaluate((id, v) => {
          const field = document.getElementById(id);
          field.value = v;
          field.dispatchEvent(new Event('input', {bubbles: true}));
        }, option, value);
        args.push(`--${option}=${value}`);
      }
    }
    const before = await page.$eval('#record', (e) => e.src);
    await (await page.$('#batch-file')).uploadFile(file);
    await page.waitForFunction((old) => document.querySelector('#record').src !== old, {}, before);
    // The native program reads the file by its name, as the page does.
    const run = (format) => native([...args, `--batch=${name}`, `--format=${format}`], undefined, path.dirname(file));
    const record = run('html');
    assert.ok((await blobBytes(page, await page.$eval('#record', (e) => e.src))).equals(record.out), 'the record');
    assert.equal(await page.$eval('#messages', (e) => e.textContent), record.err.toString(), 'standard error');
    assert.equal(await page.$eval('#report', (e) => e.dataset.status), String(record.status), 'the status');
    const csv = await blobBytes(page, await page.$eval('#download-csv', (e) => e.href));
    assert.ok(csv.equals(run('csv').out), 'the CSV');
    const json = await blobBytes(page, await page.$eval('#download-json', (e) => e.href));
    assert.ok(json.equals(run('json').out), 'the JSON Lines');
  });
}

// The numbers of a JSON text, each as written, in order.
const numbers = (text) => text.match(/-?\d+(\.\d+)?([eE][-+]?\d+)?/g) ?? [];

// Whether two figures lie as close as one rounding carried through the
// figures leaves them: 1e-12 of their size, or 1e-10 where a difference
// of near numbers made them small.
const close = (p, q) => Math.abs(p - q) <= 1e-12 * Math.max(Math.abs(p), Math.abs(q)) + 1e-10;

// The module's libm (musl's) rounds asin, cos, tan, atan, hypot and log10
// to the other side of the native (glibc's) now and then, one unit in the
// last place, which the figures carry on. So a figure of full precision may
// end in other digits: then the two must be other doubles (never the same
// double written otherwise), and close; every text, message, name and
// verdict is the same byte for byte, and so is the text report.
test('200 random bores: the command line\'s report, and its JSON field by field', {timeout: 240000}, async () => {
  const {page} = browser;
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  let seed = 42;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  const decimals = (x, n) => x.toFixed(n);
  let bores = 0, apart = 0, figures = 0;
  for (let i = 0; i < 200; ++i) {
    const unit = random() < 0.5 ? 'in' : 'mm';
    const scale = unit === 'in' ? 1 : 25.4;
    const d1 = 0.2 + random() * 0.8, d2 = d1 + 0.01 + random() * 0.3;
    const h2 = random() * 0.5 - 0.1, h1 = h2 + (random() < 0.95 ? 0.05 + random() * 2 : -random());
    const readings = [d1, h1, d2, h2].map((x) => decimals(x * scale, 2 + Math.floor(random() * 4)));
    const options = {unit, 'u-depth': random() < 0.3 ? decimals(random() * 0.001 * scale, 5) : '',
      standard: random() < 0.5 ? 'Morse 2' : '', tolerance: '', 'cone-length': ''};
    if (options.standard) options.tolerance = random() < 0.5 ? String(Math.round(random() * 60)) : 'AT6';
    if (options.tolerance === 'AT6') options['cone-length'] = decimals(3 * scale, 1);
    await page.evaluate((values, opts) => {
      const set = (field, v) => {
        field.value = v;
        field.dispatchEvent(new Event('input', {bubbles: true}));
      };
      document.getElementById('unit').value = opts.unit;
      for (const [id, v] of Object.entries(opts)) if (id !== 'unit') set(document.getElementById(id), v);
      ['d1', 'h1', 'd2', 'h2'].forEach((id, k) => set(document.getElementById(id), values[k]));
    }, readings, options);
    const given = Object.entries(options).filter(([, v]) => v !== '').map(([o, v]) => `--${o}=${v}`);
    const line = [...given, '--', ...readings].join(' ');
    const text = native([...given, '--', ...readings]);
    assert.equal(await page.$eval('#messages', (e) => e.textContent), text.err.toString(), `messages of ${line}`);
    assert.equal(await page.$eval('#text', (e) => e.textContent), text.out.toString(), `the text of ${line}`);
    const expected = native([...given, '--format=json', '--', ...readings]).out.toString();
    const shown = (await blobBytes(page, await page.$eval('#download-json', (e) => e.href))).toString();
    if (expected === '') {
      assert.equal(shown, '', `no figures of ${line}`);
      continue;
    }
    ++bores;
    const [a, b] = [JSON.parse(shown), JSON.parse(expected)];
    assert.deepEqual(Object.keys(a), Object.keys(b));
    const words = (x) => JSON.stringify(x, (k, v) => (typeof v === 'number' ? 0 : v));
    for (const field of Object.keys(b)) assert.equal(words(a[field]), words(b[field]), `${field} of ${line}`);
    const [na, nb] = [numbers(shown), numbers(expected)];
    assert.equal(na.length, nb.length);
    let differs = false;
    for (const [k, x] of na.entries()) {
      if (x === nb[k]) continue;
      const [p, q] = [Number(x), Number(nb[k])];
      assert.notEqual(p, q, `${x} and ${nb[k]}: one double written otherwise, in ${line}`);
      assert.ok(close(p, q), `${x} and ${nb[k]}: too far apart, in ${line}`);
      ++figures;
      differs = true;
    }
    if (differs) ++apart;
  }
  console.log(`# ${bores} bores figured; ${apart} end ${figures} figures in other digits`);
  assert.ok(bores > 150);
});
