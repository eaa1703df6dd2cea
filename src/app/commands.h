// The two commands of the loop's own that hold a dialogue: LOG opens (or
// replaces) the log file (the dialogue of console/log_file.h), TEMP switches
// thermal calculations and sets Tref.
#pragma once

#include "console/console.h"
#include "state/run_state.h"

namespace velkor {

void runLog(RunState& s, Console& c);
void runTemp(RunState& s, Console& c);

}  // namespace velkor
