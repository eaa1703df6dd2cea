// The console: one input stream of answer lines, and the one sink of the
// program's console and log output. Every question is written, flushed, and
// answered by one whole line. Every console or log line is formatted once and
// written here, to the console, to the log, or to both in the order a
// dialogue needs ("console, then log" or "log, then console"); the log is
// flushed after each line so that the file always ends with whole lines. End of
// input is the exception EndOfInput, which only the command loop catches: it
// closes the log and ends the run with status 1. Table files are not console
// output: a command writes them through its own NewFile.
#pragma once

#include <fstream>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "text/format.h"

namespace velkor {

struct EndOfInput {};

// Where a line goes, and in which order.
enum class To { kConsole, kLog, kConsoleThenLog, kLogThenConsole };

class Console {
 public:
  Console(std::istream& in, std::ostream& out) : in_(in), out_(out) { buffer_.reserve(512); }

  // The next input line, with a carriage return at its end dropped. The view is
  // valid until the next read. Throws EndOfInput when the input has ended.
  std::string_view readLine();

  // Writes a layout to the console.
  template <class... Args>
  void write(const Layout& layout, const Args&... args) {
    write(To::kConsole, layout, args...);
  }
  // Writes a layout where `to` says; a line for the log is dropped while no log is open.
  template <class... Args>
  void write(To to, const Layout& layout, const Args&... args) {
    const std::array<Item, sizeof...(Args)> items{Item(args)...};
    writeItems(to, layout, items);
  }
  void writeItems(const Layout& layout, std::span<const Item> items) { writeItems(To::kConsole, layout, items); }
  void writeItems(To to, const Layout& layout, std::span<const Item> items);

  // The log file. openLog creates (or truncates) the file under that name and
  // closes a log open before; false, with no log open, when it cannot be created.
  bool logIsOpen() const { return log_.is_open(); }
  bool openLog(const std::string& name);
  // Closes the log, if one is open, with everything written to it.
  void closeLog();

 private:
  void toConsole();
  void toLog();

  std::istream& in_;
  std::ostream& out_;
  std::ofstream log_;
  std::string line_;
  std::string buffer_;  // the text of the line being written
};

}  // namespace velkor
