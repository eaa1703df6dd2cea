// The page's elements by name, and the names and numbers every panel shares.
import { byId } from './dom.js';
import { parameterScale, scalePower } from './tables.js';

export const ui = Object.fromEntries([
  'engine-status', 'drop-zone', 'file-input', 'paste-text', 'paste-read', 'decimal-comma', 'column-names',
  'data-message', 'data-summary', 'points-details', 'points-summary', 'points-table', 'eos-form', 'family', 'order',
  'tref-group', 'tref', 'parameter-table', 'weights', 'no-sigmas', 'fit-button', 'fit-note', 'results-section',
  'fit-end', 'fit-report', 'fit-products', 'result-table', 'statistics-table', 'correlation-table',
  'covariance-table', 'residual-table', 'console-text', 'figure', 'figure-caption', 'download-log', 'download-png',
  'download-svg', 'pv-limit', 'pv-step', 'pv-t-group', 'pv-t', 'download-pv', 'ff-by', 'ff-limit', 'ff-step',
  'download-ff', 'download-message', 'at-volume-form', 'at-volume', 'at-volume-label', 'at-volume-t',
  'at-volume-result', 'at-pressure-form', 'at-pressure', 'at-pressure-label', 'at-pressure-t',
  'at-pressure-result', 'compare-button', 'compare-result', 'copy-link', 'share-note', 'pressure-unit',
  'volume-unit', 'volume-unit-label', 'units-note', 'sigma-warnings', 'address-note', 'figure-view',
  'copy-fragment', 'share-file', 'pv-limit-label', 'pv-step-label', 'ff-limit-label', 'ff-step-label',
  'weight-warning', 'residuals-details', 'console-details',
].map((id) => [id.replace(/-(\w)/g, (_, c) => c.toUpperCase()), byId(id)]));

// Names of the parameters as the page shows them, with the factor of the
// engine's display scale (alpha0 and alpha1 in the units the console shows
// them in: "α0 ×10⁵"), a0 for the V0 of cell edges.
const SYMBOLS = ['V0', 'K0', "K'", "K''", 'α0', 'α1', 'dK/dT'];
const SUPERSCRIPT_DIGITS = '⁰¹²³⁴⁵⁶⁷⁸⁹';
const superscript = (n) => String(n).replace('-', '⁻').replace(/\d/g, (d) => SUPERSCRIPT_DIGITS[d]);
function scaleText(i) {
  const power = scalePower(i);
  if (power === 0) return '';
  return power === null ? ` ×${parameterScale(i)}` : ` ×10${superscript(power)}`;
}
export const labelOf = (i, linear) => (i === 0 && linear ? 'a0' : `${SYMBOLS[i]}${scaleText(i)}`);
const SIGMA_NAMES = ['P', 'T', 'V'];
export const sigmaName = (i, linear) => (i === 2 && linear ? 'a' : SIGMA_NAMES[i]);

// A number as the console reads one: digits with an optional point and an
// exponent of E or D.
const NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?$/;
export const isNumber = (text) => NUMBER.test(text.trim());
export function numberOf(text, what) {
  const t = text.trim();
  if (!NUMBER.test(t)) throw new Error(`${what}: "${t}" is not a number.`);
  return Number(t.replace(/[dD]/, 'e'));
}
