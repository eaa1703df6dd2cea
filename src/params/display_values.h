// Display units of the EoS parameters. Parameters are held in raw units and
// shown and typed in display units: raw times paramScale (alpha0 x1e5, alpha1
// x1e8). In linear mode V0 holds the cube of the zero-pressure cell edge and is
// shown and typed as the edge a0 itself.
#pragma once

#include "state/run_state.h"

namespace velkor {

// The display value of parameter i (0-based) under the current linearMode.
double displayValue(const RunState& s, int i);
// The display values of all seven parameters.
EosParams displayValues(const RunState& s);
// The raw value stored for a value typed for parameter i under the current linearMode.
double storedValue(const RunState& s, int i, double typed);

}  // namespace velkor
