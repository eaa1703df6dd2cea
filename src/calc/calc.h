// The calculation commands: evaluate the EoS at typed points or over ranges
// written to table files.
#pragma once

#include "console/console.h"
#include "state/run_state.h"

namespace velkor {

void runPcal(RunState& s, Console& c);
void runVcal(RunState& s, Console& c);
void runKcal(RunState& s, Console& c);
void runFcal(RunState& s, Console& c);
void runVdp(RunState& s, Console& c);
void runPvcal(RunState& s, Console& c);
void runFfcal(RunState& s, Console& c);
void runEsd(RunState& s, Console& c);

}  // namespace velkor
