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

ValueSigma linearVolumeConvert(double x, double sx, int direction) {
  if (direction == 1) return {x * x * x, x * 3.0 * x * sx};  // V = a^3, sV = 3 a^2 sa
  // Volumes at or below 1e-5 (zero and negative ones included) give the edge 0;
  // a volume that is not a number stays one.
  if (x <= 1e-5) return {0.0, 0.0};
  const double y = std::pow(x, kOneThird);
  return {y, sx / 3.0 / y / y};  // sa = sV / (3 a^2) with the new edge
}

}  // namespace velkor
