// Display units of the parameters: raw values times paramScale (alpha0 x1e5,
// alpha1 x1e8); in linear mode V0 (always a volume, the cube of the
// zero-pressure edge) is shown and typed as the edge a0 itself. The EoS, the
// engine and the stored matrix work in raw volume units; only what is shown or
// typed is converted, through these functions.
#pragma once

#include "state/run_state.h"

namespace velkor {

// The display value of parameter i (0-based) of an EoS: its value times
// scale[i], for V0 of a cell-edge EoS the edge.
double displayValue(const Eos& eos, const EosParams& scale, int i);
// The display value of parameter i (0-based) under the current linearMode.
double displayValue(const RunState& s, int i);
// The display values of all seven parameters.
EosParams displayValues(const RunState& s);
// The raw value stored for a value typed for parameter i (0-based) of an EoS:
// the value over scale[i], for V0 of a cell-edge EoS the cube of the edge typed.
double storedValue(const Eos& eos, const EosParams& scale, int i, double typed);
// The raw value stored for a value typed for parameter i under the current linearMode.
double storedValue(const RunState& s, int i, double typed);

}  // namespace velkor
