// The parameter entry dialogue (INPUT, and the start of every command that
// evaluates or fits the EoS) and the parameter listing (PARAM).
#pragma once

#include "shell/console.h"
#include "shell/run_state.h"

namespace velkor {

// The whole entry dialogue; the outcome is left in the run state.
void enterParameters(RunState& s, Console& c);
// Lists family, order and display values; prints nothing when no parameters are loaded.
void showParameters(const RunState& s, Console& c);
// After enterParameters in a command that needs parameters: true when they are
// loaded, otherwise writes the no-parameters notice and returns false.
bool requireParameters(const RunState& s, Console& c);

void runInput(RunState& s, Console& c);
void runParam(RunState& s, Console& c);

}  // namespace velkor
