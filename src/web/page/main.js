// The page: the controls change the one state (state.js), the address fragment
// keeps it, and every panel is drawn from the state and what the engine
// returns: the data (data-panel.js), the EoS form (form-panel.js), the fit
// (fit-panel.js) and the comparison (compare-panel.js).
import createVelkorEngine from 'velkor-engine';
import { showComparison } from './compare-panel.js';
import { pageEngine } from './engine.js';
import { clearData, readSource, showData, showRefusal } from './data-panel.js';
import {
  downloadEnergyFigure, downloadEnergyReport, eui, fillEnergyChoices, fitEnergyData, renderEnergyForm,
  showEnergyComparison, showEnergyFit, showEnergySection,
} from './energy-panel.js';
import { show } from './dom.js';
import {
  downloadFigure, downloadLog, downloadMessage, downloadTable, evaluate, labelControls, narrow, showFigure, showFit,
} from './fit-panel.js';
import { fillFamilies, refineOf, renderForm, weightOf } from './form-panel.js';
import {
  defaultState, fragmentOf, notesOnData, stateFromFragment,
} from './state.js';
import { defaultTref, familyOf, useTables } from './tables.js';
import { isNumber, labelOf, numberOf, ui } from './ui.js';
import { unitsOf } from './units.js';

let engine = null;
let state = null;     // the page's one state, made once the engine's tables are read
let data = null;      // what the engine read from the state's source, with the text it read
let starts = null;    // the starting values the data give for the state's EoS
let fitted = null;    // {request, result, data, order} of the fit shown
let energyFitted = null;  // {request, fit, data} of the E-V fit shown
let lastFigure = null;
let fitsShown = 0;

const trefValue = () => (isNumber(state.tref) ? Number(state.tref.trim()) : defaultTref());
// The sigmas in the weights of a fit or a comparison: P, T, V.
const weights = () => Array.from({ length: 3 }, (_, i) => weightOf(state, data, i));
const units = () => unitsOf(state, data);

// --- The address fragment ------------------------------------------------

let writingFragment = false;
function storeState() {
  const { fragment, complete } = fragmentOf(state);
  ui.shareNote.textContent = complete ? '' : 'The data are too large for an address: the link keeps the choices, load the file again.';
  if (location.hash.replace(/^#/, '') === fragment) return;
  writingFragment = true;
  history.replaceState(null, '', `#${fragment}`);
  writingFragment = false;
}

// What the address held that the page could not read: said beside the fit,
// and kept there until the page opens another address or the user chooses.
function showAddressNotes(notes) {
  ui.addressNote.textContent = notes.length
    ? `Not understood in the address: ${notes.join('; ')}. Nothing was fitted: check the choices and press Fit.` : '';
  show(ui.addressNote, notes.length > 0);
  eui.energyAddressNote.textContent = ui.addressNote.textContent;
  show(eui.energyAddressNote, notes.length > 0);
}

// --- What follows from the state ---------------------------------------------

function reread() {
  clearData();
  const { data: read, refusal } = readSource(engine, state, trefValue());
  data = read ?? null;
  if (refusal) showRefusal(refusal);
  if (data) showData(data, trefValue(), state);
  showEnergySection(!!(data && data.energy));
}

function refreshForm() {
  eui.dataKind.value = state.dataKind;
  eui.energyUnit.value = state.energyUnit;
  if (data && data.energy) {
    starts = null;
    ui.decimalComma.checked = state.decimalComma;
    ui.columnNames.value = state.columns;
    renderEnergyForm(state, data);
    return;
  }
  starts = data ? engine.startingValues({ data: data.engineData, tref: trefValue(), family: state.family, order: state.order }) : null;
  renderForm(state, data, starts, chosen);
}

// A change of the data or of the EoS: store it, read again what depends on
// it, draw the form again.
function changed({ readAgain = false } = {}) {
  showAddressNotes([]);
  storeState();
  if (readAgain) reread();
  refreshForm();
  if (fitted || energyFitted) markStale();
}

// A choice that leaves the form as it is: a parameter refined or not, a
// starting value, a sigma in the weights.
function chosen() {
  showAddressNotes([]);
  storeState();
  if (fitted || energyFitted) markStale();
}

function markStale() {
  const words = 'The choices have changed since the fit shown: press Fit to fit again.';
  if (energyFitted) eui.energyNote.textContent = words;
  else ui.fitNote.textContent = words;
}

// New data keep the EoS chosen; the starting values, the parameters refined and
// the sigmas in the weights belong to the data and go back to their defaults.
function newData(source) {
  Object.assign(state, {
    source, start: Array(7).fill(''), refine: null, weights: null, compare: false, energySigmas: false,
  });
  forgetFit();
  changed({ readAgain: true });
}

function forgetFit() {
  fitted = null;
  lastFigure = null;
  show(ui.resultsSection, false);
  ui.compareResult.replaceChildren();
  energyFitted = null;
  show(eui.energyResult, false);
  eui.energyCompareResult.replaceChildren();
  eui.energyNote.textContent = '';
}

// --- The fit ---------------------------------------------------------------

function fitRequest() {
  const start = state.start.map((typed, i) => (typed.trim()
    ? numberOf(typed, `The starting value of ${labelOf(i, data.linear)}`) : null));
  return {
    data: data.engineData, tref: trefValue(), family: state.family, order: state.order, start,
    refine: Array.from({ length: 7 }, (_, i) => refineOf(state, starts, i)),
    weights: weights(),
    name: data.dataName,
  };
}

// Shows the fit kept (after a fit, or when the units change).
function showFitted() {
  const shown = showFit(engine, fitted, units());
  lastFigure = shown.figure;
  // Counts the fits shown once the figure is drawn (the tests and the benchmark wait for it).
  Promise.resolve(shown.drawn).then(() => { fitsShown += 1; document.body.dataset.fitsShown = String(fitsShown); });
}

function runFit() {
  if (!data) return;
  let request;
  try {
    request = fitRequest();
  } catch (e) {
    ui.fitNote.textContent = e.message;
    return;
  }
  const result = engine.fit(request);
  const order = { values: starts.orderValues, implied: starts.orderImplied };
  fitted = {
    request, result, data, order,
  };
  ui.fitNote.textContent = '';
  showFitted();
}

// The E-V fit of the data with the form chosen.
function runEnergyFit() {
  if (!data || !data.energy) return;
  const { request, fit } = fitEnergyData(engine, state, data);
  energyFitted = { request, fit, data };
  eui.energyNote.textContent = '';
  Promise.resolve(showEnergyFit(energyFitted)).then(() => {
    fitsShown += 1;
    document.body.dataset.fitsShown = String(fitsShown);
  });
}

function compareEnergy() {
  if (!data || !data.energy) return;
  showEnergyComparison(engine, state, data);
  state.compare = true;
  storeState();
}

function compare() {
  if (!data) return;
  showComparison(engine, data, weights(), trefValue(), units());
  state.compare = true;
  storeState();
}

// The engine is WebAssembly: should it ever fail (out of memory), the page
// says so instead of going quiet.
function guarded(action) {
  return (...args) => {
    try {
      return action(...args);
    } catch (e) {
      ui.engineStatus.textContent = `Something failed: ${e.message}. Reload the page to start again.`;
      throw e;
    }
  };
}

// --- Wiring ------------------------------------------------------------------

async function loadFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  // The file's text as the engine reads column files (UTF-8, a byte-order mark dropped).
  const decoded = engine.columnFileText({ name: file.name, bytes });
  if (!decoded.ok) {
    newData(null);
    showRefusal({ text: decoded.message });
    return;
  }
  const { text } = decoded;
  // A VELKOR data file goes to READ byte for byte; a column file is text.
  const kind = engine.isDataFile(bytes) ? 'dat' : 'csv';
  newData({ kind, name: file.name, text, bytes: kind === 'dat' ? bytes : undefined });
}

// The units changed: the labels of everything shown follow.
function unitsChanged() {
  showAddressNotes([]);
  storeState();
  if (data) showData(data, trefValue(), state);
  refreshForm();
  if (fitted) showFitted();
  else labelControls(!!(data && data.linear), units());
}

async function copy(text, done) {
  try {
    await navigator.clipboard.writeText(text);
    ui.shareNote.textContent = done;
  } catch {
    ui.shareNote.textContent = 'Copy the address from the address bar.';
  }
}

function wire() {
  const zone = ui.dropZone;
  zone.addEventListener('dragover', (e) => { e.preventDefault(); zone.classList.add('dragging'); });
  zone.addEventListener('dragleave', () => zone.classList.remove('dragging'));
  // A file dropped anywhere on the page is read, not opened by the browser.
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    zone.classList.remove('dragging');
    if (e.dataTransfer.files.length) loadFile(e.dataTransfer.files[0]);
  });
  ui.fileInput.addEventListener('change', () => {
    if (ui.fileInput.files.length) loadFile(ui.fileInput.files[0]);
    ui.fileInput.value = '';
  });
  ui.pasteRead.addEventListener('click', () => {
    const text = ui.pasteText.value;
    const kind = engine.isDataFile(text) ? 'dat' : 'csv';
    newData({ kind, name: `pasted.${kind}`, text });
  });
  eui.dataKind.addEventListener('change', () => { state.dataKind = eui.dataKind.value; forgetFit(); changed({ readAgain: true }); });
  eui.energyUnit.addEventListener('change', () => { state.energyUnit = eui.energyUnit.value; forgetFit(); changed({ readAgain: true }); });
  eui.energyEos.addEventListener('change', () => {
    const [family, order] = eui.energyEos.value.split(':').map(Number);
    Object.assign(state, { family, order, refine: null });
    changed();
  });
  eui.energySigmas.addEventListener('change', () => { state.energySigmas = eui.energySigmas.checked; chosen(); });
  eui.energyForm.addEventListener('submit', (e) => { e.preventDefault(); guarded(runEnergyFit)(); });
  eui.energyCompareButton.addEventListener('click', guarded(compareEnergy));
  eui.energyDownloadReport.addEventListener('click', () => downloadEnergyReport(energyFitted));
  eui.energyDownloadPng.addEventListener('click', () => downloadEnergyFigure(energyFitted, 'png'));
  eui.energyDownloadSvg.addEventListener('click', () => downloadEnergyFigure(energyFitted, 'svg'));
  ui.decimalComma.addEventListener('change', () => { state.decimalComma = ui.decimalComma.checked; changed({ readAgain: true }); });
  ui.columnNames.addEventListener('change', () => { state.columns = ui.columnNames.value; changed({ readAgain: true }); });
  ui.pressureUnit.addEventListener('change', () => { state.units.pressure = ui.pressureUnit.value.trim(); unitsChanged(); });
  ui.volumeUnit.addEventListener('change', () => { state.units.volume = ui.volumeUnit.value.trim(); unitsChanged(); });
  ui.family.addEventListener('change', () => {
    state.family = Number(ui.family.value);
    if (!familyOf(state.family).orders.includes(state.order)) state.order = 3;
    state.refine = null;
    changed();
  });
  ui.order.addEventListener('change', () => { state.order = Number(ui.order.value); state.refine = null; changed(); });
  ui.tref.addEventListener('change', () => { state.tref = ui.tref.value.trim(); changed({ readAgain: true }); });
  ui.eosForm.addEventListener('submit', (e) => { e.preventDefault(); guarded(runFit)(); });

  ui.downloadLog.addEventListener('click', guarded(() => downloadLog(engine, fitted)));
  ui.downloadPng.addEventListener('click', () => downloadFigure(engine, fitted, units(), 'png'));
  ui.downloadSvg.addEventListener('click', () => downloadFigure(engine, fitted, units(), 'svg'));
  ui.downloadPv.addEventListener('click', guarded(() => downloadTable(engine, fitted, 'pv')));
  ui.downloadFf.addEventListener('click', guarded(() => downloadTable(engine, fitted, ui.ffBy.value)));
  for (const input of [ui.pvLimit, ui.pvStep, ui.pvT, ui.ffLimit, ui.ffStep]) input.addEventListener('input', () => downloadMessage(''));
  ui.ffBy.addEventListener('change', () => {
    const byStrain = ui.ffBy.value === 'ffStrain';
    ui.ffLimit.value = byStrain ? '0.02' : '10';
    ui.ffStep.value = byStrain ? '0.001' : '0.5';
    labelControls(!!(fitted && fitted.result.eos.linear), units());
  });
  ui.atVolumeForm.addEventListener('submit', (e) => { e.preventDefault(); guarded(evaluate)(engine, fitted, units(), 'volume'); });
  ui.atPressureForm.addEventListener('submit', (e) => { e.preventDefault(); guarded(evaluate)(engine, fitted, units(), 'pressure'); });
  ui.compareButton.addEventListener('click', guarded(compare));
  ui.copyLink.addEventListener('click', () => copy(location.href, 'The link is copied.'));
  ui.copyFragment.addEventListener('click', () => copy(location.hash, 'The part from # is copied.'));
  window.addEventListener('hashchange', () => { if (!writingFragment) openFragment(); });
  // The keys of the figure stand where they fit the size drawn: a new size,
  // a new drawing (once the size has settled).
  let resizing = null;
  window.addEventListener('resize', () => {
    clearTimeout(resizing);
    resizing = setTimeout(() => {
      if (fitted && lastFigure) lastFigure = showFigure(engine, fitted, units()).figure;
      if (energyFitted) showEnergyFit(energyFitted);
    }, 150);
  });
}

// Opens the state of the address fragment, and its fit (and comparison, when
// it asks for one) when it names data and holds nothing the page cannot read.
function openFragment() {
  const { state: opened, notes } = stateFromFragment(location.hash);
  state = opened;
  forgetFit();
  reread();
  refreshForm();
  notes.push(...notesOnData(state, data, starts));
  showAddressNotes(notes);
  if (!data || notes.length) return;
  if (data.energy) {
    guarded(runEnergyFit)();
    if (state.compare) guarded(compareEnergy)();
    return;
  }
  guarded(runFit)();
  if (state.compare) guarded(compare)();
}

async function boot() {
  wire();
  try {
    engine = pageEngine(await createVelkorEngine());
  } catch (e) {
    ui.engineStatus.textContent = `The engine could not start: ${e.message}`;
    return;
  }
  useTables(engine);
  fillFamilies();
  fillEnergyChoices(engine);
  state = defaultState();
  show(ui.shareFile, location.protocol === 'file:');
  ui.engineStatus.textContent = 'Engine ready';
  document.body.dataset.engine = 'ready';
  if (location.hash.length > 1) openFragment();
  else changed();
}

// The page's state and last results, for the tests and the curious.
window.velkor = {
  get state() { return state; },
  get data() { return data; },
  get fit() { return fitted; },
  get energyFit() { return energyFitted; },
  get figure() { return lastFigure; },
  get engine() { return engine; },
};

boot();
