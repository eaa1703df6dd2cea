// The engine's tables, read once at start-up (engine.tables(), velkor/families.h):
// the families with their codes, names, orders and short names, the names of
// the parameters and the validity limit of V0 and K0. The page keeps no copy
// of its own; until useTables is called they are empty.

let tables = { families: [], parameters: [], validityLimit: NaN };

export function useTables(engineTables) {
  tables = engineTables;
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
export const validityLimit = () => tables.validityLimit;
