#include "params/display_values.h"

#include <cmath>

namespace velkor {

double displayValue(const RunState& s, int i) {
  const double scaled = s.params[i] * s.paramScale[i];
  // The edge of a cubic cell of volume V0: a0 = V0^(1/3).
  if (i == kV0 && s.linearMode == 1) return std::pow(scaled, 1.0 / 3.0);
  return scaled;
}

EosParams displayValues(const RunState& s) {
  EosParams shown{};
  for (int i = 0; i < kParamCount; ++i) shown[i] = displayValue(s, i);
  return shown;
}

double storedValue(const RunState& s, int i, double typed) {
  if (i == kV0 && s.linearMode == 1) return typed * typed * typed / s.paramScale[i];
  return typed / s.paramScale[i];
}

}  // namespace velkor
