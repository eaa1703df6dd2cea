// The two commands of the shell itself that hold a dialogue: LOG opens (or
// replaces) the log file, TEMP switches thermal calculations and sets Tref.
#pragma once

#include "shell/console.h"
#include "shell/run_state.h"

namespace velkor {

inline constexpr std::string_view kLogTag = " LOG-FILE> ";

void runLog(RunState& s, Console& c);
// Flushes and closes the log, noting a failure of its last writes.
void closeLog(RunState& s);
// The failure of the log, if it has one, on the console: once for each log.
void reportLogFailure(RunState& s, Console& c);
void runTemp(RunState& s, Console& c);

}  // namespace velkor
