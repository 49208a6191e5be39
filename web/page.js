// The bench form: gathers the form's fields into taper-report's command
// line, runs the program's own code in the module, and shows what it
// writes. Every figure, message and name on the page comes from the module.
'use strict';

const $ = (selector) => document.querySelector(selector);
const encoder = new TextEncoder();
const decoder = new TextDecoder();
let program = null;

// ---- The module's functions, over bytes in its memory.

function withBytes(bytes, use) {
  const at = program._malloc(bytes.length + 1);
  program.HEAPU8.set(bytes, at);
  program.HEAPU8[at + bytes.length] = 0;
  try {
    return use(at, bytes.length);
  } finally {
    program._free(at);
  }
}

const argBytes = (args) => encoder.encode(args.join('\0'));
const text = (pointer) => program.UTF8ToString(pointer);

// Runs taper-report: {status, out, err}, out and err as bytes.
function run(args, input = new Uint8Array(0), fileName = '') {
  const status = withBytes(argBytes(args), (a, aSize) =>
    withBytes(input, (i, iSize) => withBytes(encoder.encode(fileName), (f) => program._taper_web_run(a, aSize, i, iSize, f))));
  const output = (which) => {
    const at = program._taper_web_output(which);
    return program.HEAPU8.slice(at, at + program._taper_web_output_size(which));
  };
  return {status, out: output(0), err: output(1)};
}

const refusal = (reading, diameter) =>
  withBytes(encoder.encode(reading), (at) => text(program._taper_web_refusal(at, diameter ? 1 : 0)));
const optionError = (args) => withBytes(argBytes(args), (at, size) => text(program._taper_web_option_error(at, size)));

// ---- The form's spheres.

const method = () => $('#method').value;
const sphereRows = () => [...document.querySelectorAll('#spheres tbody tr')];

function addSphere() {
  const k = sphereRows().length;
  const row = $('#sphere-row').content.firstElementChild.cloneNode(true);
  row.querySelector('.sphere-name').textContent = String(k + 1);
  for (const [field, diameter] of [['diameter', true], ['depth', false]]) {
    const input = row.querySelector('.' + field);
    const label = input.previousElementSibling;
    const message = input.nextElementSibling;
    input.id = (diameter ? 'd' : 'h') + (k + 1);
    input.dataset.reading = field;
    label.htmlFor = input.id;
    label.textContent = text(program._taper_web_prompt_name(k, diameter ? 1 : 0));
    message.id = input.id + '-message';
    message.htmlFor = input.id;
    input.setAttribute('aria-describedby', message.id);
  }
  $('#spheres tbody').append(row);
}

function fitSpheres() {
  const fewest = method() === 'more' ? 3 : 2;
  while (sphereRows().length < fewest) addSphere();
  if (method() === 'two') while (sphereRows().length > 2) sphereRows().at(-1).remove();
  $('#sphere-buttons').hidden = method() === 'two';
  $('#remove-sphere').disabled = sphereRows().length <= fewest;
}

// ---- The command line the form makes.

// Each option's field as --NAME=VALUE, where it holds a value (a batch's
// options only for a batch); `only` limits them to those names.
function options(batch, only = null) {
  const args = [];
  for (const field of document.querySelectorAll('[data-option], [data-flag]')) {
    const name = field.dataset.option ?? field.dataset.flag;
    if ((only && !only.includes(name)) || ('batch' in field.dataset && !batch)) continue;
    if (field.dataset.flag) {
      if (field.checked) args.push('--' + name);
    } else if (field.value.trim() !== '') {
      args.push('--' + name + '=' + field.value);
    }
  }
  return args;
}

// The readings in the command line's order, or null while one is empty.
function readings() {
  const diameters = [], depths = [], pairs = [];
  for (const row of sphereRows()) {
    const d = row.querySelector('.diameter').value, h = row.querySelector('.depth').value;
    if (d.trim() === '' || h.trim() === '') return null;
    diameters.push(d);
    depths.push(h);
    pairs.push(d, h);
  }
  if (method() === 'calibrated') return {options: ['--spheres=' + diameters.join(',')], operands: depths};
  return {options: [], operands: pairs};
}

// The command line for one bore in `format`, or null while a reading is missing.
function boreArgs(format) {
  const r = readings();
  if (r === null) return null;
  return [...options(false), ...r.options, '--format=' + format, '--', ...r.operands];
}

// ---- What the page shows.

let record = null;  // the last record's bytes
let recordUrl = null;

function showRecord(bytes) {
  if (recordUrl) URL.revokeObjectURL(recordUrl);
  record = bytes;
  recordUrl = URL.createObjectURL(new Blob([bytes], {type: 'text/html;charset=utf-8'}));
  $('#record').src = recordUrl;
  $('#print').disabled = false;
}

function checkField(field) {
  const message = field.parentElement.querySelector('output.message');
  if (!message) return;
  let why = '';
  if (field.dataset.reading) {
    if (field.value.trim() !== '') {
      const diameter = field.dataset.reading === 'diameter';
      why = refusal(field.value, diameter);
    }
  } else if (field.dataset.option && field.value.trim() !== '') {
    // The option with those it goes with, alone: its own message.
    const names = ['unit', field.dataset.option];
    for (let f = field; f.dataset.with; f = document.getElementById(f.dataset.with)) names.push(f.dataset.with);
    why = optionError(options(false, names));
  }
  message.textContent = why;
  field.setAttribute('aria-invalid', why !== '' ? 'true' : 'false');
}

// The report of the bore on the form, as text and as the record.
function update() {
  const args = boreArgs('text');
  if (args === null) {
    $('#text').textContent = '';
    $('#messages').textContent = '';
    return;
  }
  const shown = run(args);
  $('#text').textContent = decoder.decode(shown.out);
  $('#messages').textContent = decoder.decode(shown.err);
  $('#report').dataset.status = String(shown.status);
  const printed = run(boreArgs('html'));
  if (printed.out.length > 0) showRecord(printed.out);
  downloads((format) => run(boreArgs(format)).out, 'bore-1');
}

// ---- A batch.

function download(link, bytes, name, type) {
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(new Blob([bytes], {type}));
  link.download = name;
  link.hidden = false;
}

// The report as CSV and as JSON Lines, to download.
function downloads(report, stem) {
  download($('#download-csv'), report('csv'), stem + '-report.csv', 'text/csv');
  download($('#download-json'), report('json'), stem + '-report.jsonl', 'application/jsonl');
}

async function batch(file) {
  const input = new Uint8Array(await file.arrayBuffer());
  const name = file.name.replace(/[/\\]/g, '_') || 'bores.csv';
  const args = (format) => [...options(true), '--batch=' + name, '--format=' + format];
  const printed = run(args('html'), input, name);
  $('#text').textContent = '';
  $('#messages').textContent = decoder.decode(printed.err);
  $('#report').dataset.status = String(printed.status);
  if (printed.out.length > 0) showRecord(printed.out);
  downloads((format) => run(args(format), input, name).out, name.replace(/\.[^.]*$/, ''));
}

// ---- The form's behaviour.

function nextField(from) {
  const fields = [...document.querySelectorAll('#bench input, #bench select, #bench button')].filter(
      (f) => !f.disabled && f.offsetParent !== null);
  const next = fields[fields.indexOf(from) + 1];
  if (next) next.focus();
}

function listStandards() {
  const list = $('#standards');
  for (const line of text(program._taper_web_standards()).split('\n')) {
    if (line === '') continue;
    const [name, aliases] = line.split('\t');
    const option = document.createElement('option');
    option.value = name;
    if (aliases) option.label = aliases;
    list.append(option);
  }
}

async function start() {
  program = await taperReportModule();
  listStandards();
  fitSpheres();
  const form = $('#bench');
  form.addEventListener('input', (event) => {
    if (event.target.type === 'file') return;
    checkField(event.target);
    update();
  });
  form.addEventListener('change', (event) => {
    if (event.target === $('#method')) fitSpheres();
    if (event.target.type !== 'file') update();
  });
  form.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && event.target.tagName !== 'BUTTON') {
      event.preventDefault();
      nextField(event.target);
    }
  });
  form.addEventListener('submit', (event) => event.preventDefault());
  $('#add-sphere').addEventListener('click', () => {
    addSphere();
    fitSpheres();
    update();
  });
  $('#remove-sphere').addEventListener('click', () => {
    sphereRows().at(-1).remove();
    fitSpheres();
    update();
  });
  $('#print').addEventListener('click', () => window.open(recordUrl, '_blank'));
  $('#batch-file').addEventListener('change', (event) => {
    if (event.target.files.length > 0) batch(event.target.files[0]);
  });
  document.body.addEventListener('dragover', (event) => event.preventDefault());
  document.body.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) batch(event.dataTransfer.files[0]);
  });
  document.body.dataset.ready = 'true';
}

start();
