// The least-squares fit dialogue (FIT).
#pragma once

#include "console/console.h"
#include "state/run_state.h"

namespace velkor {

void runFit(RunState& s, Console& c);

}  // namespace velkor
