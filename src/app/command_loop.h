// The command loop: the banner, the prompt, the table of 20 commands and the
// dispatch. A session runs until EXIT (status 0) or the end of console input
// (status 1, after the open files are flushed and closed), or until standard
// output cannot be written (status 2).
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string_view>

#include "console/console.h"
#include "state/run_state.h"

namespace velkor {

struct Command {
  std::string_view name;  // exactly 6 characters, blank-padded
  void (*run)(RunState&, Console&);
  // The command evaluates the EoS: the parameter entry runs first, and without
  // loaded parameters the command goes back to the prompt (parametersReady).
  bool needsParameters = false;
};

extern const std::array<Command, 20> kCommands;

// Runs one command as the loop does: the parameter entry first where the table
// marks it, then the handler.
void runCommand(const Command& command, RunState& s, Console& c);
// The table entry of a handler (for tests and benchmarks that run one command).
const Command& commandOf(void (*run)(RunState&, Console&));

// Runs one whole session and returns the exit status.
int runSession(std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace velkor
