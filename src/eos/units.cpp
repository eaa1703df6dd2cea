#include "eos/units.h"

#include <cmath>

#include "eos/reference.h"

namespace velkor {

double edgeOfVolume(double v) { return std::pow(v, kOneThird); }

ValueSigma linearVolumeConvert(double x, double sx, LinearConversion direction) {
  if (direction == LinearConversion::kEdgeToVolume) return {volumeOfEdge(x), volumePerEdge(x) * sx};
  if (x <= 1e-5) return {0.0, 0.0};
  const double y = edgeOfVolume(x);
  return {y, sx / 3.0 / y / y};  // sa = sV / (3 a^2) with the new edge
}

}  // namespace velkor
