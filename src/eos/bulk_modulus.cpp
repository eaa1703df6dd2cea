// Bulk modulus K = -V dP/dV and its pressure derivatives K' and K''. Murnaghan
// has them in closed form, Birch-Murnaghan has K and K'; the rest are central
// differences with the relative volume step 1e-4, divided by the computed
// difference of the two volumes or pressures (not by 2 delta).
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

double bulkModulusAt(const Eos& eos, double v, double t) { return bulkModulusOn(isothermAt(eos, t), v); }

double bulkModulusPrimeAt(const Eos& eos, double v, double t) { return bulkModulusPrimeOn(isothermAt(eos, t), v); }

double bulkModulusSecondAt(const Eos& eos, double v, double t) { return bulkModulusSecondOn(isothermAt(eos, t), v); }

PressureState stateAtPressure(const Eos& eos, double p, double t, SearchWork* work) {
  const Isotherm e = isothermAt(eos, t, work);
  const double v = volumeOn(e, p);
  return {v, bulkModulusOn(e, v), bulkModulusPrimeOn(e, v), bulkModulusSecondOn(e, v)};
}

}  // namespace velkor
