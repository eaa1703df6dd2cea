// The page's one state: the data file and every choice of the fit. The controls
// change it, the address fragment stores it, and what the page shows is drawn
// from it and from what the engine returns.
//
// The fragment is a list of key=value pairs joined by '&', each value encoded
// as encodeURIComponent does ('+' is a plus sign, not a blank):
//   eos=BM3          family and order: M, BM2, BM3, BM4, V, NS2, NS3, NS4
//   csv=TEXT         the text of a column file, as velkor-data reads it
//   dat=TEXT         or the text of a VELKOR data file
//   name=pv.csv      the file's name (default pasted.csv or pasted.dat)
//   comma=1          the column file has decimal commas
//   columns=P,V      the column names of a column file without a header line
//   tref=298         T(ref) in K of P-V-T data (default: the engine's)
//   refine=V0,K0,Kp  the parameters refined (default: all the EoS has)
//   weights=P,V      the sigmas in the weights, or none (default: all present)
//   start=V0:74.5,K0:150   typed starting values (default: chosen from the data)
//   compare=1        the comparison of every EoS is shown too (default 0)
//   kind=ev          the columns hold E-V data (ev) or P-V data (pv) (default:
//                    what the header names)
//   eunit=Ry         the energy unit of E-V data (default: the header's, else eV)
//   sige=1           sigma E in the weights of an E-V fit (default 0: unit weights)
//   punit=GPa        the unit of pressure the labels name (default: the
//   vunit=A^3        header's, else GPa), of volume or cell edge (the header's,
//                    else Å³ or Å); labels only, the numbers are as read
// Parameters are named V0 (or a0), K0, Kp, Kpp, alpha0, alpha1, dKdT; values
// are in the units shown on the page (alpha0 x1e5, alpha1 x1e8, a0 for edges).
//
// Every key and value is checked: what the page cannot read (a key it does
// not know, one given twice, broken percent-encoding, a value outside what the
// key takes) is noted, and a fragment with a note opens without fitting.

// The families, their short names and the parameters' names are the engine's
// (tables.js, read at start-up); defaultState and the fragment need them.
import {
  defaultTref, families, parameterKeys, shortName, shortNames,
} from './tables.js';
// The energy units are the engine's too (energy-panel.js).
import { energyUnitNames } from './energy-panel.js';
// A number as the console reads one.
import { isNumber } from './ui.js';

const SIGMA_KEYS = ['P', 'T', 'V'];
const DEFAULT_EOS = 'BM3';

export function defaultState() {
  return {
    source: null,        // {kind: 'csv' | 'dat', name, text, bytes?} as dropped, picked or pasted
    decimalComma: false,
    columns: '',
    ...parseEos(DEFAULT_EOS),
    tref: String(defaultTref()),
    refine: null,        // 7 booleans, or null: every parameter the EoS has
    weights: null,       // 3 booleans (P, T, V), or null: every sigma the data have
    start: Array(7).fill(''),  // typed starting values, '' where chosen from the data
    compare: false,      // the comparison of every EoS is shown
    units: { pressure: '', volume: '' },  // typed units, '' where the header's (or GPa, Å³) are taken
    dataKind: '',        // 'ev' or 'pv' as chosen, '' for what the header names
    energyUnit: '',      // the energy unit chosen for E-V data, '' for the header's
    energySigmas: false, // sigma E in the weights of an E-V fit
  };
}

// The keys of the fragment, in the order the page writes them.
const KEYS = ['eos', 'kind', 'eunit', 'sige', 'tref', 'refine', 'weights', 'start', 'comma', 'columns', 'compare', 'punit', 'vunit', 'name', 'csv', 'dat'];

// The longest value a note quotes.
const QUOTED = 80;
const quoted = (text) => (text.length <= QUOTED ? text : `${text.slice(0, QUOTED)}... (${text.length} characters)`);

// A short name ("BM3", "v"), or the letters of a family without its order
// ("BM" is BM3; "M3" is M).
function parseEos(text) {
  const m = /^([A-Z]+)(\d)?$/.exec(text.trim().toUpperCase());
  if (!m) return null;
  const letters = (f) => f.shortNames[0].replace(/\d+$/, '');
  const f = families().find((x) => letters(x) === m[1]);
  if (!f) return null;
  const order = m[2] ? Number(m[2]) : 3;
  if (!f.orders.includes(order)) return null;
  return { family: f.code, order };
}

const parameterIndex = (key) => {
  const k = key.trim();
  return k === 'a0' ? 0 : parameterKeys().findIndex((p) => p.toLowerCase() === k.toLowerCase());
};

// The pairs of a fragment, values decoded; a key or value that cannot be
// decoded, a key the page does not know and a key given twice are noted and
// left out.
function pairs(hash, notes) {
  const out = new Map();
  for (const part of hash.replace(/^#/, '').split('&')) {
    if (!part) continue;
    const at = part.indexOf('=');
    const rawKey = at < 0 ? part : part.slice(0, at);
    const raw = at < 0 ? '' : part.slice(at + 1);
    let key;
    let value;
    try {
      key = decodeURIComponent(rawKey);
      value = decodeURIComponent(raw);
    } catch {
      notes.push(`the percent-encoding of ${quoted(part)} is broken`);
      continue;
    }
    if (!KEYS.includes(key)) notes.push(`${quoted(key)} is not a key of the page (its keys: ${KEYS.join(', ')})`);
    else if (out.has(key)) notes.push(`${key} is given twice`);
    else out.set(key, value);
  }
  return out;
}

// A flag: 1 or 0.
function flag(p, key, notes) {
  if (!p.has(key)) return false;
  const v = p.get(key).trim();
  if (v !== '0' && v !== '1') notes.push(`${key}=${quoted(p.get(key))} is neither 1 nor 0`);
  return v === '1';
}

// The state a fragment describes, and the notes on what in it was not understood.
export function stateFromFragment(hash) {
  const state = defaultState();
  const notes = [];
  const p = pairs(hash, notes);
  const names = () => `the names are ${parameterKeys().join(', ')}`;
  if (p.has('eos')) {
    const eos = parseEos(p.get('eos'));
    if (eos) Object.assign(state, eos);
    else notes.push(`eos=${quoted(p.get('eos'))} is not one of ${shortNames().join(', ')}`);
  }
  if (p.has('tref')) {
    if (isNumber(p.get('tref'))) state.tref = p.get('tref').trim();
    else notes.push(`tref=${quoted(p.get('tref'))} is not a number`);
  }
  state.decimalComma = flag(p, 'comma', notes);
  state.energySigmas = flag(p, 'sige', notes);
  if (p.has('kind')) {
    const kind = p.get('kind').trim().toLowerCase();
    if (kind === 'ev' || kind === 'pv') state.dataKind = kind;
    else notes.push(`kind=${quoted(p.get('kind'))} is neither ev nor pv`);
  }
  if (p.has('eunit')) {
    const unit = energyUnitNames().find((u) => u.toLowerCase() === p.get('eunit').trim().toLowerCase());
    if (unit) state.energyUnit = unit;
    else notes.push(`eunit=${quoted(p.get('eunit'))} is not one of ${energyUnitNames().join(', ')}`);
  }
  state.compare = flag(p, 'compare', notes);
  if (p.has('columns')) state.columns = p.get('columns');
  if (p.has('punit')) state.units.pressure = p.get('punit').trim();
  if (p.has('vunit')) state.units.volume = p.get('vunit').trim();
  if (p.has('refine')) {
    state.refine = Array(7).fill(false);
    for (const key of p.get('refine').split(',').filter((k) => k.trim())) {
      const i = parameterIndex(key);
      if (i >= 0) state.refine[i] = true;
      else notes.push(`refine: no parameter ${quoted(key)} (${names()})`);
    }
  }
  if (p.has('weights')) {
    state.weights = [false, false, false];
    const list = p.get('weights').trim();
    if (list.toLowerCase() !== 'none') {
      for (const key of list.split(',').filter((k) => k.trim())) {
        const k = key.trim().toUpperCase();
        const i = SIGMA_KEYS.indexOf(k === 'A' ? 'V' : k);
        if (i >= 0) state.weights[i] = true;
        else notes.push(`weights: no sigma ${quoted(key)} (the sigmas are P, T, V or a; or none)`);
      }
    }
  }
  if (p.has('start')) {
    for (const item of p.get('start').split(',').filter((k) => k.trim())) {
      const at = item.indexOf(':');
      const key = at < 0 ? item : item.slice(0, at);
      const value = at < 0 ? '' : item.slice(at + 1).trim();
      const i = parameterIndex(key);
      if (i < 0) notes.push(`start: no parameter ${quoted(key)} (${names()})`);
      else if (!isNumber(value)) notes.push(`start: ${quoted(item)} is not a parameter and a number (such as V0:74.5)`);
      else state.start[i] = value;
    }
  }
  if (p.has('csv') && p.has('dat')) notes.push('csv and dat are both given: the page reads one file');
  for (const kind of ['csv', 'dat']) {
    if (p.has(kind) && !(p.has('csv') && p.has('dat'))) {
      state.source = { kind, name: p.get('name') || `pasted.${kind}`, text: p.get(kind) };
    }
  }
  return { state, notes };
}

// What a fragment asked of the data that they or the EoS do not have: a
// parameter refined or started that the EoS does not refine (`starts`, of
// engine.startingValues), a sigma the data do not have.
export function notesOnData(state, data, starts) {
  const notes = [];
  if (data && data.energy) {
    if (state.energySigmas && !data.hasSigma) notes.push('sige: the data have no sigma of E');
    return notes;
  }
  if (state.energySigmas) notes.push('sige: the data are not E-V data');
  const keys = parameterKeys();
  for (let i = 0; i < 7; i += 1) {
    const refinable = !!(starts && starts.ok && starts.refinable[i]);
    if (state.refine && state.refine[i] && !refinable) notes.push(`refine: ${shortName(state.family, state.order)} does not refine ${keys[i]} of these data`);
    if (state.start[i] && !refinable) notes.push(`start: ${shortName(state.family, state.order)} does not refine ${keys[i]} of these data`);
  }
  for (let i = 0; i < 3; i += 1) {
    if (state.weights && state.weights[i] && data && !data.sigmaPresent[i]) notes.push(`weights: the data have no sigma of ${SIGMA_KEYS[i]}`);
  }
  return notes;
}

const encode = (v) => encodeURIComponent(v);

// The largest fragment the page writes with the data in it; a larger file is
// loaded from disk, and the link keeps the choices only.
const MAX_FRAGMENT = 100000;

// The fragment of a state, and whether the data fitted in it.
export function fragmentOf(state) {
  const parts = [`eos=${shortName(state.family, state.order)}`];
  if (state.dataKind) parts.push(`kind=${state.dataKind}`);
  if (state.energyUnit) parts.push(`eunit=${encode(state.energyUnit)}`);
  if (state.energySigmas) parts.push('sige=1');
  if (state.tref !== String(defaultTref())) parts.push(`tref=${encode(state.tref)}`);
  if (state.refine) {
    parts.push(`refine=${parameterKeys().filter((_, i) => state.refine[i]).join(',')}`);
  }
  if (state.weights) {
    const list = SIGMA_KEYS.filter((_, i) => state.weights[i]);
    parts.push(`weights=${list.length ? list.join(',') : 'none'}`);
  }
  const typed = parameterKeys().map((k, i) => [k, state.start[i]]).filter(([, v]) => v.trim() !== '');
  if (typed.length) parts.push(`start=${typed.map(([k, v]) => `${k}:${encode(v.trim())}`).join(',')}`);
  if (state.decimalComma) parts.push('comma=1');
  if (state.columns.trim()) parts.push(`columns=${encode(state.columns)}`);
  if (state.compare) parts.push('compare=1');
  if (state.units.pressure) parts.push(`punit=${encode(state.units.pressure)}`);
  if (state.units.volume) parts.push(`vunit=${encode(state.units.volume)}`);
  let complete = true;
  if (state.source) {
    const s = state.source;
    const data = [`name=${encode(s.name)}`, `${s.kind}=${encode(s.text)}`];
    const whole = [...parts, ...data].join('&');
    if (whole.length <= MAX_FRAGMENT) return { fragment: whole, complete };
    complete = false;
  }
  return { fragment: parts.join('&'), complete };
}
