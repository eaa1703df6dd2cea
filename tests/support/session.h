// Test support: a whole VELKOR session driven in memory, one command run as the
// command loop runs it, a console whose log is captured, and small text helpers
// (lines of an output, the text of a file such as a log or a table).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "app/command_loop.h"
#include "state/run_state.h"

namespace velkor::testing {

struct SessionResult {
  int status;
  std::string out, err;
};

// Runs a session on the given console input stream, in the current folder.
inline SessionResult runInMemory(std::istream& in) {
  std::ostringstream out, err;
  const int status = runSession(in, out, err);
  return {status, out.str(), err.str()};
}

// Runs a session on the given console input, in the current folder.
inline SessionResult runInMemory(const std::string& input) {
  std::istringstream in(input);
  return runInMemory(in);
}

// A run state holding the EoS `e` (parameters, family, order, Tref, modes and
// the refined flag of K''), its parameters accepted as after the entry.
inline std::unique_ptr<RunState> stateWith(const Eos& e) {
  auto s = std::make_unique<RunState>();
  s->eos = e;
  s->refined[kKpp] = e.kppRefined;
  s->paramsLoaded = true;
  return s;
}

using Handler = void (*)(RunState&, Console&);

// Runs one command on the given answers, as the command loop runs it (the
// parameter entry first where the table marks it), and returns everything it wrote.
inline std::string runCommand(Handler command, RunState& s, const std::string& answers) {
  std::istringstream in(answers);
  std::ostringstream out;
  Console c(in, out);
  try {
    velkor::runCommand(commandOf(command), s, c);
  } catch (const EndOfInput&) {
    ADD_FAILURE() << "the command asked for more than the answers given";
  }
  return out.str();
}

// The whole text of a file (a log, a table), byte for byte.
inline std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A console on strings with its log in a file of its own: `answers` is the
// console input; out() is what the console shows, logText() what the log holds
// (the console flushed first, as at a question, so the file is complete). The
// file goes away with the object.
class CapturedConsole {
 public:
  explicit CapturedConsole(const std::string& answers = "")
      : in_(answers), console_(in_, out_),
        logPath_(::testing::TempDir() + "velkor_log_" + std::to_string(::getpid()) + "_" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".log") {
    const int fd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    EXPECT_GE(fd, 0);
    if (fd >= 0) console_.adoptLog(fd);
  }
  ~CapturedConsole() {
    console_.closeLog();
    std::filesystem::remove(logPath_);
  }
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  Console& console() { return console_; }
  std::string out() const { return out_.str(); }
  std::string logText() {
    console_.flush();
    return fileText(logPath_);
  }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  Console console_;
  std::filesystem::path logPath_;
};

inline std::size_t countOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline bool hasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : linesOf(text))
    if (l == line) return true;
  return false;
}

}  // namespace velkor::testing
