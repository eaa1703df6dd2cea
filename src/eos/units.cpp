/*
 * Converts between cell edges and volumes and between stored and displayed parameters, with
 * storedValue undoing displayValue up to rounding.
 */
#include "eos/units.h"

#include <cmath>

#include "eos/reference.h"
#include "velkor/families.h"

namespace velkor {

double edgeOfVolume(double v) { return std::pow(v, kOneThird); }

ValueSigma linearVolumeConvert(double x, double sx, LinearConversion direction) {
  if (direction == LinearConversion::kEdgeToVolume) return {volumeOfEdge(x), volumePerEdge(x) * sx};
  // Zero and negative volumes stop here too, so y below is never zero; x = 1000 with sx = 3 gives
  // edge 10, sigma 0.01.
  if (x <= 1e-5) return {0.0, 0.0};
  const double y = edgeOfVolume(x);
  return {y, sx / 3.0 / y / y};  // sa = sV / (3 a^2) with the new edge
}

double displayValue(const Eos& eos, int i) {
  const double scaled = eos.params[i] * kDisplayScale[i];
  if (i == kV0 && eos.linear) return edgeOfVolume(scaled);
  return scaled;
}

EosParams displayValues(const Eos& eos) {
  EosParams shown{};
  for (int i = 0; i < kParamCount; ++i) shown[i] = displayValue(eos, i);
  return shown;
}

double storedValue(const Eos& eos, int i, double typed) {
  // The scale belongs to the volume, not the edge, so cube first, then unscale.
  if (i == kV0 && eos.linear) return volumeOfEdge(typed) / kDisplayScale[i];
  return typed / kDisplayScale[i];
}

}  // namespace velkor
