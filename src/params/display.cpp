/*
 * Keeps the conversion arithmetic in the two functions that take an Eos; the run state versions
 * only pass on eosOf(s) and s.paramScale.
 */
#include "params/display.h"

#include "eos/units.h"

namespace velkor {

double displayValue(const Eos& eos, const EosParams& scale, int i) {
  const double scaled = eos.params[i] * scale[i];
  if (i == kV0 && eos.linear) return edgeOfVolume(scaled);
  return scaled;
}

double displayValue(const RunState& s, int i) { return displayValue(eosOf(s), s.paramScale, i); }

EosParams displayValues(const RunState& s) {
  EosParams shown{};
  for (int i = 0; i < kParamCount; ++i) shown[i] = displayValue(s, i);
  return shown;
}

double storedValue(const Eos& eos, const EosParams& scale, int i, double typed) {
  // Undoes displayValue in reverse order, cubing before dividing by the scale: with scale 1 an
  // edge of 5 is stored as 125 and shown as 5.
  if (i == kV0 && eos.linear) return volumeOfEdge(typed) / scale[i];
  return typed / scale[i];
}

double storedValue(const RunState& s, int i, double typed) { return storedValue(eosOf(s), s.paramScale, i, typed); }

}  // namespace velkor
