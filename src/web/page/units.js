// The units the page labels numbers with: of pressure and of volume (of the
// cell edge for cell-edge data), as typed on the page, else as the column
// file's header names them ("P (GPa)"), else GPa and Å³ (Å for edges), the
// units velkor-plot takes. Temperatures are in K. The numbers are always as
// read: a unit is a label, never a conversion. Each parameter's unit is made
// of these by the powers the engine gives (parameterUnit).
import { parameterUnit } from './tables.js';

const DEFAULTS = { pressure: 'GPa', volume: 'Å³', edge: 'Å' };
export const TEMPERATURE_UNIT = 'K';

// The unit a column file's header gives a quantity: that of its column, else
// that of its sigma's column.
function headerUnit(data, names) {
  if (!data || !data.columnUnits) return '';
  for (const name of names) {
    const u = data.columnUnits[name];
    if (u) return u;
  }
  return '';
}

// The units of the data and the state: {pressure, volume, linear, fromHeader:
// {pressure, volume}} (volume is the edge's unit for cell edges).
export function unitsOf(state, data) {
  const linear = !!(data && data.linear);
  const header = {
    pressure: headerUnit(data, ['P', 'sigP']),
    volume: linear ? headerUnit(data, ['a', 'siga']) : headerUnit(data, ['V', 'sigV']),
  };
  const fallback = { pressure: DEFAULTS.pressure, volume: linear ? DEFAULTS.edge : DEFAULTS.volume };
  const chosen = (key) => state.units[key].trim() || header[key] || fallback[key];
  return { pressure: chosen('pressure'), volume: chosen('volume'), linear, fromHeader: header, fallback };
}

const SUPERSCRIPT = { '-': '⁻', 0: '⁰', 1: '¹', 2: '²', 3: '³', 4: '⁴', 5: '⁵', 6: '⁶', 7: '⁷', 8: '⁸', 9: '⁹' };
const power = (unit, n) => (n === 1 ? unit : `${unit}${String(n).replace(/./g, (c) => SUPERSCRIPT[c])}`);

// A unit of powers of pressure, volume and temperature: "GPa", "GPa⁻¹",
// "GPa K⁻¹"; '' for none. A unit of more than one word is put in brackets
// before its power ("(cm³/mol)⁻¹").
export function unitOfPowers({ pressure = 0, volume = 0, temperature = 0 }, units) {
  const parts = [];
  const add = (unit, n) => {
    if (!n) return;
    const u = n !== 1 && /[\s/]/.test(unit) ? `(${unit})` : unit;
    parts.push(power(u, n));
  };
  add(units.pressure, pressure);
  add(units.volume, volume);
  add(TEMPERATURE_UNIT, temperature);
  return parts.join(' ');
}

// The unit of parameter i ('' for K').
export const unitOfParameter = (i, units) => unitOfPowers(parameterUnit(i), units);

// A name with its unit: "K0 (GPa)"; the name alone without a unit.
export const withUnit = (name, unit) => (unit ? `${name} (${unit})` : name);
