// Data sets: the data file reader (READ) and the paged data listing (LIST).
#pragma once

#include "console/console.h"
#include "state/run_state.h"

namespace velkor {

void runRead(RunState& s, Console& c);
void runList(RunState& s, Console& c);

}  // namespace velkor
