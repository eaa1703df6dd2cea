// Test support: a whole VELKOR session driven in memory, and small text helpers.
#pragma once

#include <sstream>
#include <string>

#include "shell/loop/command_loop.h"

namespace velkor::testing {

struct SessionResult {
  int status;
  std::string out, err;
};

// Runs a session on the given console input, in the current folder.
inline SessionResult runInMemory(const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = runSession(in, out, err);
  return {status, out.str(), err.str()};
}

inline std::size_t countOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace velkor::testing
