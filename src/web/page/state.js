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
//   tref=298         T(ref) in K of P-V-T data (default 298)
//   refine=V0,K0,Kp  the parameters refined (default: all the EoS has)
//   weights=P,V      the sigmas in the weights, or none (default: all present)
//   start=V0:74.5,K0:150   typed starting values (default: chosen from the data)
// Parameters are named V0 (or a0), K0, Kp, Kpp, alpha0, alpha1, dKdT; values
// are in the units shown on the page (alpha0 x1e5, alpha1 x1e8, a0 for edges).

// The families, their short names and the parameters' names are the engine's
// (tables.js, read at start-up); defaultState and the fragment need them.
import { families, parameterKeys, shortName, shortNames } from './tables.js';

const SIGMA_KEYS = ['P', 'T', 'V'];
export const DEFAULT_TREF = 298;
const DEFAULT_EOS = 'BM3';

export function defaultState() {
  return {
    source: null,        // {kind: 'csv' | 'dat', name, text, bytes?} as dropped, picked or pasted
    decimalComma: false,
    columns: '',
    ...parseEos(DEFAULT_EOS),
    tref: String(DEFAULT_TREF),
    refine: null,        // 7 booleans, or null: every parameter the EoS has
    weights: null,       // 3 booleans (P, T, V), or null: every sigma the data have
    start: Array(7).fill(''),  // typed starting values, '' where chosen from the data
  };
}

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

// The pairs of a fragment, values decoded; a value that cannot be decoded is kept as it is.
function pairs(hash) {
  const out = new Map();
  for (const part of hash.replace(/^#/, '').split('&')) {
    if (!part) continue;
    const at = part.indexOf('=');
    const key = at < 0 ? part : part.slice(0, at);
    const raw = at < 0 ? '' : part.slice(at + 1);
    let value = raw;
    try { value = decodeURIComponent(raw); } catch { /* kept as written */ }
    out.set(key, value);
  }
  return out;
}

// The state a fragment describes, and the notes on what in it was not understood.
export function stateFromFragment(hash) {
  const state = defaultState();
  const notes = [];
  const p = pairs(hash);
  if (p.has('eos')) {
    const eos = parseEos(p.get('eos'));
    if (eos) Object.assign(state, eos);
    else notes.push(`eos=${p.get('eos')} is not one of ${shortNames().join(', ')}`);
  }
  if (p.has('tref')) state.tref = p.get('tref');
  if (p.has('comma')) state.decimalComma = p.get('comma') === '1';
  if (p.has('columns')) state.columns = p.get('columns');
  if (p.has('refine')) {
    state.refine = Array(7).fill(false);
    for (const key of p.get('refine').split(',').filter((k) => k.trim())) {
      const i = parameterIndex(key);
      if (i >= 0) state.refine[i] = true;
      else notes.push(`refine: no parameter ${key}`);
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
        else notes.push(`weights: no sigma ${key}`);
      }
    }
  }
  if (p.has('start')) {
    for (const item of p.get('start').split(',').filter((k) => k.trim())) {
      const [key, value = ''] = item.split(':');
      const i = parameterIndex(key);
      if (i >= 0) state.start[i] = value.trim();
      else notes.push(`start: no parameter ${key}`);
    }
  }
  for (const kind of ['csv', 'dat']) {
    if (p.has(kind)) {
      state.source = { kind, name: p.get('name') || `pasted.${kind}`, text: p.get(kind) };
    }
  }
  return { state, notes };
}

const encode = (v) => encodeURIComponent(v);

// The largest fragment the page writes with the data in it; a larger file is
// loaded from disk, and the link keeps the choices only.
const MAX_FRAGMENT = 100000;

// The fragment of a state, and whether the data fitted in it.
export function fragmentOf(state) {
  const parts = [`eos=${shortName(state.family, state.order)}`];
  if (state.tref !== String(DEFAULT_TREF)) parts.push(`tref=${encode(state.tref)}`);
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
