// A refinement that has left the physical parameter space: Gauss-Newton shifts
// from poor starting values can throw V0 or K0 to zero or below, or overflow a
// parameter, after which every further cycle and every ESD is meaningless.
#pragma once

#include "velkor/eos.h"

namespace velkor {

// True when the stored V0 or K0 is not greater than 0 or any parameter is not finite.
bool parametersDiverged(const EosParams& p);

}  // namespace velkor
