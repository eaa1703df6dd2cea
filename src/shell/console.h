// The console: one input stream of answer lines and one output stream. Every
// question is written, flushed, and answered by one whole line, of which the
// first 4096 bytes are kept (every field of every answer lies in the first 80).
// End of input is the exception EndOfInput, a failed write or flush of the
// output the exception OutputFailed; only the command loop catches them: it
// closes the files and ends the run with status 1 or 2.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "shell/format.h"
#include "shell/run_state.h"

namespace velkor {

struct EndOfInput {};
struct OutputFailed {};

inline constexpr std::size_t kConsoleLineKept = 4096;

class Console {
 public:
  Console(std::istream& in, std::ostream& out) : in_(in), out_(out) { buffer_.reserve(512); }

  std::ostream& out() { return out_; }

  // Writes out what the output holds; throws OutputFailed when that fails.
  void flush();

  // The next input line, with a carriage return at its end dropped. The view is
  // valid until the next read. Throws EndOfInput when the input has ended.
  std::string_view readLine();

  // Writes a layout to the console through the console's reusable buffer.
  template <class... Args>
  void write(const Layout& layout, const Args&... args) {
    const std::array<Item, sizeof...(Args)> items{Item(args)...};
    writeItems(layout, items);
  }
  void writeItems(const Layout& layout, std::span<const Item> items);

 private:
  std::istream& in_;
  std::ostream& out_;
  std::string line_;
  std::string buffer_;
};

// Flushes the log and notes a failure of this or any earlier write to it.
void flushLog(RunState& s);

// Writes a layout to the log file, if one is open, and flushes it so that the
// file always ends with complete lines.
template <class... Args>
void writeLog(RunState& s, const Layout& layout, const Args&... args) {
  if (!s.logFile.is_open()) return;
  emit(s.logFile, layout, args...);
  flushLog(s);
}

// Console first, then the log.
template <class... Args>
void writeConsoleThenLog(Console& c, RunState& s, const Layout& layout, const Args&... args) {
  c.write(layout, args...);
  writeLog(s, layout, args...);
}

// The log first, then the console.
template <class... Args>
void writeLogThenConsole(Console& c, RunState& s, const Layout& layout, const Args&... args) {
  writeLog(s, layout, args...);
  c.write(layout, args...);
}

}  // namespace velkor
