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

double displayValue(const RunState& s, int i) {
  const double scaled = s.params[i] * s.paramScale[i];
  if (i == kV0 && s.linearMode) return edgeOfVolume(scaled);
  return scaled;
}

EosParams displayValues(const RunState& s) {
  EosParams shown{};
  for (int i = 0; i < kParamCount; ++i) shown[i] = displayValue(s, i);
  return shown;
}

double storedValue(const RunState& s, int i, double typed) {
  if (i == kV0 && s.linearMode) return volumeOfEdge(typed) / s.paramScale[i];
  return typed / s.paramScale[i];
}

}  // namespace velkor
