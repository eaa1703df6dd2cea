// Finite strain, normalized pressure (from data and from the parameters) and
// the conversion between cell edge and volume with its uncertainty.
#include <cmath>

#include "eos/eos.h"
#include "eos/family.h"
#include "eos/reference.h"

namespace velkor {

// Murnaghan has no finite strain: its entries give not-a-number.
double strainFromCompression(int family, double x) { return familyOf(family).strain(x); }

double normalizedPressure(int family, double f, double p) { return familyOf(family).normalizedPressure(f, p); }

double normalizedPressureModel(const RunState& s, double f) {
  // Always the reference-temperature parameters.
  const EosParams& p = s.params;
  const Reference r{p[kV0], p[kK0], p[kKp], p[kKpp]};
  return familyOf(s.eosType).normalizedPressureModel(f, r, s.eosOrder);
}

}  // namespace velkor
