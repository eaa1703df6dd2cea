// Finite strain, normalized pressure (from data and from the parameters) and
// the conversion between cell edge and volume with its uncertainty.
#include <cmath>
#include <limits>

#include "eos/birch_murnaghan.h"
#include "eos/eos.h"
#include "eos/natural_strain.h"
#include "eos/reference.h"
#include "eos/vinet.h"

namespace velkor {
namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double strainFromCompression(int family, double x) {
  switch (family) {
    case kBirchMurnaghan: return birchMurnaghanStrain(x);
    case kVinet: return vinetStrain(x);
    case kNaturalStrain: return naturalStrainStrain(x);
    default: return kUndefined;  // Murnaghan has no finite strain
  }
}

double normalizedPressure(int family, double f, double p) {
  switch (family) {
    case kBirchMurnaghan: return birchMurnaghanNormalizedPressure(f, p);
    case kVinet: return vinetNormalizedPressure(f, p);
    case kNaturalStrain: return naturalStrainNormalizedPressure(f, p);
    default: return kUndefined;
  }
}

double normalizedPressureModel(const RunState& s, double f) {
  // Always the reference-temperature parameters.
  const EosParams& p = s.params;
  const Reference r{p[kV0], p[kK0], p[kKp], p[kKpp]};
  switch (s.eosType) {
    case kBirchMurnaghan: return birchMurnaghanNormalizedPressureModel(f, r, s.eosOrder);
    case kVinet: return vinetNormalizedPressureModel(f, r);
    case kNaturalStrain: return naturalStrainNormalizedPressureModel(f, r, s.eosOrder);
    default: return kUndefined;
  }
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
