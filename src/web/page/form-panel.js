// The EoS form: family, order, T(ref), and for each parameter whether it is
// refined and its starting value (the value the data give shown in its place),
// and the sigmas in the weights; and the units of the data.
import { el, sentence, show } from './dom.js';
import { families, hasOrders } from './tables.js';
import { labelOf, sigmaName, ui } from './ui.js';
import { unitOfParameter, unitsOf, withUnit } from './units.js';

// Whether parameter i is refined and sigma i weighs: as chosen, else by default
// every parameter the EoS has and every sigma of the data that can weigh a fit
// (the engine's rule: every value above 0).
export const refineOf = (state, starts, i) => (state.refine ? state.refine[i] : !!(starts && starts.ok && starts.refinable[i]));
export const weightOf = (state, data, i) => (state.weights ? state.weights[i] : !!(data && data.sigmaUse.usable[i]));

// The parameters the form lists: the values of the order, those the order
// implies, and for P-V-T data the thermal ones.
function listed(starts) {
  if (!starts || !starts.ok) return [];
  const out = [];
  for (let i = 0; i < 7; i += 1) {
    if (i < starts.orderValues) out.push({ i, kind: 'value' });
    else if (i < starts.orderImplied) out.push({ i, kind: 'implied' });
    else if (i >= 4 && starts.refinable[i]) out.push({ i, kind: 'value' });
  }
  return out;
}

// A starting value as the console's prompts read it (the engine's text), or
// nothing where the data give none.
const shownStart = (starts, i) => (Number.isFinite(starts.values[i]) ? starts.valueTexts[i] : '');

// The units of the data: as typed, the placeholder the unit the page takes
// without one (the header's, or GPa and Å³).
function showUnits(state, data) {
  const u = unitsOf(state, data);
  ui.volumeUnitLabel.textContent = u.linear ? 'Cell edge' : 'Volume';
  ui.pressureUnit.value = state.units.pressure;
  ui.volumeUnit.value = state.units.volume;
  ui.pressureUnit.placeholder = u.fromHeader.pressure || u.fallback.pressure;
  ui.volumeUnit.placeholder = u.fromHeader.volume || u.fallback.volume;
  const header = [u.fromHeader.pressure, u.fromHeader.volume].some((x) => x);
  ui.unitsNote.textContent = header ? 'Left empty: the units the file\'s header names.'
    : 'Left empty: GPa and Å³ (Å for cell edges).';
}

// The family choices, as the engine's table names them (once, at start-up).
export function fillFamilies() {
  ui.family.replaceChildren(...families().map((f) => el('option', { value: String(f.code) }, f.name)));
}

// Draws the form from the state; `chosen` is called after a choice that leaves
// the form as it is (a parameter refined or not, a starting value, a weight).
export function renderForm(state, data, starts, chosen) {
  ui.family.value = String(state.family);
  ui.order.value = String(state.order);
  ui.order.disabled = !hasOrders(state.family);
  show(ui.trefGroup, !!(data && data.hasTemperatures));
  ui.tref.value = state.tref;
  ui.decimalComma.checked = state.decimalComma;
  ui.columnNames.value = state.columns;
  showUnits(state, data);
  const units = unitsOf(state, data);
  const body = ui.parameterTable.tBodies[0];
  body.replaceChildren();
  const linear = !!(data && data.linear);
  for (const { i, kind } of listed(starts)) {
    const label = labelOf(i, linear);
    const unit = unitOfParameter(i, units);
    if (kind === 'implied') {
      body.append(el('tr', {}, el('th', { scope: 'row' }, label), el('td', { class: 'implied' }, 'implied'),
        el('td', { class: 'implied' }, `${shownStart(starts, i)}${unit ? ` ${unit}` : ''} (the order implies it)`)));
      continue;
    }
    // Each control is named once, with the parameter and its unit; the row's
    // heading and the placeholder (the value from the data) are read with it.
    const refine = el('input', {
      type: 'checkbox', id: `refine-${i}`, checked: refineOf(state, starts, i), 'aria-label': `Refine ${label}`,
    });
    refine.addEventListener('change', () => {
      state.refine = Array.from({ length: 7 }, (_, k) => refineOf(state, starts, k));
      state.refine[i] = refine.checked;
      chosen();
    });
    const start = el('input', {
      type: 'text', id: `start-${i}`, inputmode: 'decimal', value: state.start[i],
      placeholder: shownStart(starts, i), spellcheck: 'false', 'aria-label': withUnit(`Starting value of ${label}`, unit),
    });
    start.addEventListener('change', () => {
      state.start[i] = start.value.trim();
      chosen();
    });
    body.append(el('tr', {},
      el('th', { scope: 'row' }, label),
      el('td', {}, el('label', { class: 'refine' }, refine, el('span', { 'aria-hidden': 'true' }, ' refine'))),
      el('td', {}, start, unit ? el('span', { class: 'unit', 'aria-hidden': 'true' }, ` ${unit}`) : '')));
  }
  ui.weights.querySelectorAll('label').forEach((n) => n.remove());
  let any = false;
  for (let i = 0; data && i < 3; i += 1) {
    if (!data.sigmaPresent[i]) continue;
    any = true;
    const box = el('input', { type: 'checkbox', id: `weight-${i}`, checked: weightOf(state, data, i) });
    box.addEventListener('change', () => {
      state.weights = Array.from({ length: 3 }, (_, k) => weightOf(state, data, k));
      state.weights[i] = box.checked;
      chosen();
    });
    ui.weights.append(el('label', { for: `weight-${i}` }, box, ` sigma of ${sigmaName(i, data.linear)}`));
  }
  show(ui.noSigmas, !!data && !any);
  const warnings = data ? data.sigmaUse.warnings : [];
  // The engine's warning of each sigma left out, as the other doors give it.
  ui.sigmaWarnings.textContent = warnings.map(sentence).join(' ');
  show(ui.sigmaWarnings, warnings.length > 0);
  show(ui.parameterTable, !!data);
  show(ui.weights, !!data);
  ui.fitButton.disabled = !data;
  ui.compareButton.disabled = !data;
  ui.fitNote.textContent = data ? '' : 'Load data first.';
}
