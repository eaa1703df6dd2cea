// Data sets: the data file reader (READ) and the paged data listing (LIST).
#pragma once

#include "shell/console.h"
#include "shell/run_state.h"

namespace velkor {

void runRead(RunState& s, Console& c);
void runList(RunState& s, Console& c);

}  // namespace velkor
