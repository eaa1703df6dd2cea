#include "engine/divergence.h"

#include <cmath>

namespace velkor {

bool parametersDiverged(const EosParams& p) {
  // Written as negations so that a NaN V0 or K0 counts as diverged.
  if (!(p[kV0] > 0.0) || !(p[kK0] > 0.0)) return true;
  for (const double x : p) {
    if (!std::isfinite(x)) return true;
  }
  return false;
}

}  // namespace velkor
