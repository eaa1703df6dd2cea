// Bulk modulus K = -V dP/dV and its pressure derivatives K' and K''. Murnaghan
// has them in closed form, Birch-Murnaghan has K and K'; the rest are central
// differences with the relative volume step 1e-4, divided by the computed
// difference of the two volumes or pressures (not by 2 delta).
#include "eos/eos.h"
#include "eos/evaluate.h"
#include "eos/family.h"

namespace velkor {
namespace {

// The two volumes of a central difference at v.
struct Bracket {
  double minus, plus;
};

Bracket bracketAround(double v) {
  const double delta = v * 1e-4;
  return {v - delta, delta + v};
}

}  // namespace

double bulkModulusOn(const Isotherm& e, double v) {
  if (const auto closed = familyOf(e.family).bulkModulus) return closed(v, e.r, e.order);
  const Bracket b = bracketAround(v);
  return (pressureOn(e, b.minus) - pressureOn(e, b.plus)) * v / (b.plus - b.minus);
}

double bulkModulusPrimeOn(const Isotherm& e, double v) {
  if (const auto closed = familyOf(e.family).bulkModulusPrime) return closed(v, e.r, e.order);
  const Bracket b = bracketAround(v);
  const double kMinus = bulkModulusOn(e, b.minus);
  const double kPlus = bulkModulusOn(e, b.plus);
  return (kMinus - kPlus) / (pressureOn(e, b.minus) - pressureOn(e, b.plus));
}

double bulkModulusSecondOn(const Isotherm& e, double v) {
  if (const auto closed = familyOf(e.family).bulkModulusSecond) return closed(v, e.r, e.order);
  const Bracket b = bracketAround(v);
  const double kpMinus = bulkModulusPrimeOn(e, b.minus);
  const double kpPlus = bulkModulusPrimeOn(e, b.plus);
  return (kpMinus - kpPlus) / (pressureOn(e, b.minus) - pressureOn(e, b.plus));
}

double bulkModulusAt(const RunState& s, double v, double t) {
  return bulkModulusOn(isothermAt(modelOf(s), t), v);
}

double bulkModulusPrimeAt(const RunState& s, double v, double t) {
  return bulkModulusPrimeOn(isothermAt(modelOf(s), t), v);
}

double bulkModulusSecondAt(const RunState& s, double v, double t) {
  return bulkModulusSecondOn(isothermAt(modelOf(s), t), v);
}

PressureState stateAtPressure(const RunState& s, double p, double t) {
  const Isotherm e = isothermAt(modelOf(s), t);
  const double v = volumeOn(e, p);
  return {v, bulkModulusOn(e, v), bulkModulusPrimeOn(e, v), bulkModulusSecondOn(e, v)};
}

}  // namespace velkor
