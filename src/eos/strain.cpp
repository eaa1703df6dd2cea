// Finite strain and normalized pressure, from data and from the parameters.
#include "eos/family.h"
#include "eos/reference.h"

namespace velkor {

// Murnaghan has no finite strain: its entries give not-a-number.
double strainFromCompression(EosFamily family, double x) { return familyOf(family).strain(x); }

double normalizedPressure(EosFamily family, double f, double p) { return familyOf(family).normalizedPressure(f, p); }

double normalizedPressureModel(const Eos& eos, double f) {
  // Always the reference-temperature parameters.
  const EosParams& p = eos.params;
  const Reference r{p[kV0], p[kK0], p[kKp], p[kKpp]};
  return familyOf(eos.family).normalizedPressureModel(f, r, eos.order);
}

}  // namespace velkor
