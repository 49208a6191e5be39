// The README's bores entered at the page's form with the keyboard alone
// (each reading typed, Enter to the next field) give the native program's
// text, record and JSON Lines byte for byte; a refused reading and an
// unknown standard show the command line's own messages; and the page asks
// for nothing beyond its own file.
import assert from 'node:assert/strict';
import {statSync} from 'node:fs';
import {after, before, test} from 'node:test';

import {blobBytes, native, openPage, pagePath, type} from './page.mjs';

let browser;
before(async () => {
  browser = await openPage({readBlobs: true});
});
after(async () => browser?.close());

// Fills the form as a person would: the way of measuring and the spheres,
// then every reading typed into its field and Enter to the next, then the
// options, each into its field.
async function enter(page, {method = 'two', spheres, options = {}}) {
  await page.select('#method', method);
  while ((await page.$$('#spheres tbody tr')).length < spheres.length) await page.click('#add-sphere');
  await page.focus('#d1');
  for (const [k, [d, h]] of spheres.entries()) {
    for (const [field, value] of [[`d${k + 1}`, d], [`h${k + 1}`, h]]) {
      assert.equal(await page.evaluate(() => document.activeElement.id), field, 'Enter moves to the next reading');
      await page.keyboard.down('Control');
      await page.keyboard.press('a');
      await page.keyboard.up('Control');
      await page.keyboard.type(value);
      await page.keyboard.press('Enter');
    }
  }
  for (const [name, value] of Object.entries(options)) {
    if (name === 'unit') await page.select('#unit', value);
    else await type(page, `#${name}`, value);
  }
}

// The command line of the same bore.
function commandLine({method = 'two', spheres, options = {}}) {
  const args = Object.entries(options).map(([name, value]) => `--${name}=${value}`);
  if (method === 'calibrated') return [...args, `--spheres=${spheres.map((s) => s[0]).join(',')}`, '--', ...spheres.map((s) => s[1])];
  return [...args, '--', ...spheres.flat()];
}

const kBores = [
  {name: 'the Morse 2 socket', spheres: [['0.600', '1.6982'], ['0.675', '0.1588']], options: {date: '2026-12-01'}},
  {name: 'millimetres, a depth above the face', spheres: [['32', '76'], ['40', '-8']],
    options: {unit: 'mm', date: '2026-12-01'}},
  {name: 'held to Morse 2 by an alias, with a tolerance and the record\'s fields', spheres: [['0.600', '1.6982'], ['0.675', '0.1588']],
    options: {standard: 'mt-2', tolerance: '30', operator: 'A. Smith', part: 'Spindle 7', date: '2026-12-01',
      customer: 'Acme', order: 'PO 4711', drawing: '4711 rev C', 'spheres-id': 'S-12', 'gauge-id': 'DG 3'}},
  {name: 'depths swapped: does not conform', spheres: [['0.600', '0.1588'], ['0.675', '1.6982']],
    options: {standard: 'Morse 2', tolerance: '30', date: '2026-12-01'}},
  {name: 'an AT grade on a cone 3 long, in doubt', spheres: [['0.600', '1.6982'], ['0.675', '0.1588']],
    options: {standard: 'Morse 2', tolerance: 'AT6', 'cone-length': '3', date: '2026-12-01'}},
  {name: 'three spheres, the fitted cone', method: 'more',
    spheres: [['0.600', '1.69822'], ['0.6375', '0.9297'], ['0.675', '0.16278']],
    options: {standard: 'Morse 2', 'u-depth': '0.000002', 'u-diameter': '0.000001', date: '2026-12-01'}},
  {name: 'calibrated spheres given once', method: 'calibrated', spheres: [['0.600', '1.6982'], ['0.675', '0.1588']],
    options: {'spheres-id': 'S-12', 'gauge-id': 'DG 3', 'r-depth': '0.5', coverage: '3', date: '2026-12-01'}},
];

for (const bore of kBores) {
  test(`${bore.name}: the command line's bytes`, {timeout: 30000}, async () => {
    const {page} = browser;
    await page.reload();
    await page.waitForSelector('body[data-ready=true]');
    await enter(page, bore);
    const args = commandLine(bore);
    const text = native(['--format=text', ...args]);
    assert.equal(await page.$eval('#text', (e) => e.textContent), text.out.toString(), 'the text');
    assert.equal(await page.$eval('#messages', (e) => e.textContent), text.err.toString(), 'standard error');
    assert.equal(await page.$eval('#report', (e) => e.dataset.status), String(text.status), 'the status');
    const record = await blobBytes(page, await page.$eval('#record', (e) => e.src));
    assert.ok(record.equals(native(['--format=html', ...args]).out), 'the record');
    const json = await blobBytes(page, await page.$eval('#download-json', (e) => e.href));
    assert.ok(json.equals(native(['--format=json', ...args]).out), 'the JSON Lines');
    const csv = await blobBytes(page, await page.$eval('#download-csv', (e) => e.href));
    assert.ok(csv.equals(native(['--format=csv', ...args]).out), 'the CSV');
    // The print button, pressed from the keyboard, opens that same record.
    const opened = new Promise((resolve) => browser.browser.once('targetcreated', resolve));
    await page.focus('#print');
    await page.keyboard.press('Enter');
    const target = await opened;
    assert.equal(target.url(), await page.$eval('#record', (e) => e.src));
    await (await target.page())?.close();
    await page.bringToFront();  // a tab behind another waits for its frames
  });
}

test('a refused reading and an unknown standard: the command line\'s messages', {timeout: 30000}, async () => {
  const {page} = browser;
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  const cases = [
    {field: '#d1', value: '0.6OO', args: ['--', '0.6OO', '1.6982', '0.675', '0.1588']},
    {field: '#h2', value: '1e999', args: ['--', '0.600', '1.6982', '0.675', '1e999']},
    {field: '#d2', value: '-0.675', args: ['--', '0.600', '1.6982', '-0.675', '0.1588']},
  ];
  for (const c of cases) {
    await enter(page, {spheres: [['0.600', '1.6982'], ['0.675', '0.1588']]});
    await type(page, c.field, c.value);
    const expected = native(c.args);
    assert.notEqual(expected.status, 0);
    const message = await page.$eval(`${c.field}-message`, (e) => e.textContent);
    assert.equal(`taper-report: ${message}\n`, expected.err.toString(), `the field's message for ${c.value}`);
    assert.equal(await page.$eval(c.field, (e) => e.getAttribute('aria-invalid')), 'true');
    assert.equal(await page.$eval('#messages', (e) => e.textContent), expected.err.toString());
    assert.equal(await page.$eval('#text', (e) => e.textContent), '', 'no report');
  }
  await type(page, '#d1', '0.600');
  await type(page, '#standard', 'Mores 2');
  const refused = native(['--standard=Mores 2', '--', '0.600', '1.6982', '0.675', '0.1588']).err.toString();
  assert.match(refused, /did you mean/);
  const message = await page.$eval('output[for=standard]', (e) => e.textContent);
  assert.equal(`taper-report: ${message}`, refused.split('\n')[0]);
  assert.equal(await page.$eval('#messages', (e) => e.textContent), refused);
});

test('one file, at most 1.5 MB, that asks for nothing beyond itself', {timeout: 30000}, async () => {
  assert.ok(statSync(pagePath).size <= 1.5e6, `${statSync(pagePath).size} bytes`);
  const {page, requests, errors} = browser;
  await page.reload();
  await page.waitForSelector('body[data-ready=true]');
  await enter(page, kBores[2]);
  const opened = new Promise((resolve) => browser.browser.once('targetcreated', resolve));
  await page.focus('#print');
  await page.keyboard.press('Enter');
  await (await (await opened).page())?.close();
  await page.bringToFront();
  const outside = requests.filter((url) => !/^(file|blob|data):/.test(url)).map((url) => url.slice(0, 80));
  assert.deepEqual(outside, []);
  assert.ok(requests.length > 1, 'the requests are seen');
  assert.deepEqual(errors, []);
});
