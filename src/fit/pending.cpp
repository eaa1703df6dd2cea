// Placeholder until the fit lands.
#include "fit/fit.h"

namespace velkor {
void runFit(RunState&, Console&) {}
}  // namespace velkor
