// The least-squares fit dialogue (FIT).
#pragma once

#include "shell/console.h"
#include "shell/run_state.h"

namespace velkor {

void runFit(RunState& s, Console& c);

}  // namespace velkor
