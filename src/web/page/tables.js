// The engine's tables, read once at start-up: the families with their codes,
// names, orders and short names, the names of the parameters, the validity
// limit of V0 and K0 and the default T(ref) (engine.tables(), velkor/families.h
// and velkor/eos.h); the columns a
// header may name with their spellings (engine.columnNames(), velkor/columns.h);
// the unit of each parameter as powers of the units of the data
// (engine.parameterUnits()); the names of the ways a fit ends (engine.fitEnds()).
// The page keeps no copy of its own; until useTables is called they are empty.

let tables = {
  families: [], parameters: [], validityLimit: NaN, defaultTref: NaN, columnNames: [], parameterUnits: [], fitEnds: {},
};

export function useTables(engine) {
  tables = {
    ...engine.tables(), columnNames: engine.columnNames(), parameterUnits: engine.parameterUnits(), fitEnds: engine.fitEnds(),
  };
}

export const families = () => tables.families;
export const familyOf = (code) => tables.families.find((f) => f.code === code);
export const hasOrders = (code) => familyOf(code).hasOrder;
// The short name of a family and order: "BM3", "V".
export const shortName = (code, order) => {
  const f = familyOf(code);
  return f.shortNames[f.orders.indexOf(order)];
};
export const shortNames = () => tables.families.flatMap((f) => f.shortNames);
// The parameters' names V0, K0, Kp, Kpp, alpha0, alpha1, dKdT, in the engine's order.
export const parameterKeys = () => tables.parameters.map((p) => p.name);
// The factor parameter i is shown and typed with (the engine's display scale:
// alpha0 x1e5, alpha1 x1e8) as the power of ten a label writes: 5 for 1e5,
// 0 for a parameter shown as it is, null for a factor that is not a power of ten.
export const parameterScale = (i) => tables.parameters[i].displayScale;
export function scalePower(i) {
  const scale = parameterScale(i);
  const power = Math.round(Math.log10(scale));
  return 10 ** power === scale ? power : null;
}
// T(ref) in K where none is given.
export const defaultTref = () => tables.defaultTref;
// [{name: 'P', spellings: ['p', 'press', ...]}, ...]
export const columnNames = () => tables.columnNames;
// {pressure, volume, temperature}: the powers of the units of parameter i.
export const parameterUnit = (i) => tables.parameterUnits[i];
// The name the fit result's `end` has for a way of ending ('tooFewData', ...).
export const fitEnd = (key) => tables.fitEnds[key];
