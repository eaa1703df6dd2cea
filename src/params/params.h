// The parameter entry dialogue (INPUT, and the start of every command that
// evaluates or fits the EoS) and the parameter listing (PARAM).
#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"
#include "state/run_state.h"

namespace velkor {

// The whole entry dialogue; the outcome is left in the run state.
void enterParameters(RunState& s, Console& c);
// Lists family, order and display values; prints nothing when no parameters are loaded.
void showParameters(const RunState& s, Console& c);
// The parameter entry that opens every command evaluating or fitting the EoS:
// enterParameters, then true when parameters are loaded; otherwise the
// no-parameters notice is written and the command goes back to the prompt.
bool parametersReady(RunState& s, Console& c);

// The family question of the parameter entry and of FCAL's PV mode, with the
// dialogue's tag: the family of the code 1 to 4, or std::nullopt when the user
// leaves (0 or less); a larger code is asked again.
std::optional<EosFamily> askFamily(Console& c, std::string_view tag);

void runInput(RunState& s, Console& c);
void runParam(RunState& s, Console& c);

}  // namespace velkor
