// The console: one input stream of answer lines, and the one sink of the
// program's console and log output (a Sink, text/sink.h, so that the report
// writers write to it as to any other). Every question is written, flushed, and
// answered by one whole line, of which the first 4096 bytes are kept (every
// field of every answer lies in the first 80). Every console or log line is
// formatted once and written here, to the console, to the log, or to both in
// the order a dialogue needs ("console, then log" or "log, then console").
// Output leaves the program in large blocks: the log's lines are gathered and
// written, whole lines only, when 64 KiB have gathered and at every flush; the
// console output is flushed with them. Every question (every read of an answer
// line) flushes both, log first, and so does every way out of the run, so a
// session killed at a question has every line before it in its files. A failed
// write or flush of the console output throws OutputFailed; a failed write,
// flush or close of the log is noted and shown once, by reportLogFailure. End
// of input is the exception EndOfInput, input that cannot be read (a folder, a
// closed descriptor, a hung-up terminal) InputFailed. Only the command loop
// catches these exceptions: it closes the log and ends the run with status 1
// (either end of the input) or 2. Table files are not console output: a
// command writes them through its own NewFile.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "text/format.h"
#include "text/sink.h"

namespace velkor {

struct EndOfInput {};
struct InputFailed {};
struct OutputFailed {};

inline constexpr std::size_t kConsoleLineKept = 4096;

class Console final : public Sink {
 public:
  Console(std::istream& in, std::ostream& out) : in_(in), out_(out) { buffer_.reserve(512); }
  // The log's gathered lines are written before it closes.
  ~Console() { closeLog(); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Writes out the log's gathered lines, then what the console output holds;
  // throws OutputFailed when the console's flush fails.
  void flush();

  // The next input line, with a carriage return at its end dropped. The view is
  // valid until the next read. Throws EndOfInput when the input has ended,
  // InputFailed when it cannot be read.
  std::string_view readLine();

  // Writes a layout where `to` says (Sink::write: the console when not said);
  // a line for the log is dropped while no log is open.
  using Sink::writeItems;
  void writeItems(To to, const Layout& layout, std::span<const Item> items) override;
  // A pause of a report: its prompt, then one line read, whatever it holds
  // (the question helper `pause`, console/ask.h).
  void pause(const Layout& prompt) override;

  // The log file. adoptLog closes a log open before and takes a file
  // descriptor open for writing as the log (the log's dialogue opens it by its
  // rules, openLogFile); the console closes it. nameLog sets the name the
  // failure message shows (30 characters, as typed).
  bool logIsOpen() const { return logFd_ >= 0 || memoryLog_; }
  void adoptLog(int fd);
  void nameLog(std::string_view shownName) { logName_ = std::string(shownName); }
  // Flushes and closes the log, if one is open, noting a failure of its last writes.
  void closeLog();
  // A log kept in memory in place of a file (the texts that a door returns):
  // its lines gather in memoryLogText(). closeLog ends it; its text stays.
  void openMemoryLog();
  const std::string& memoryLogText() const { return memoryText_; }
  // A failure of the log, if it has one, on the console: once for each log.
  void reportLogFailure();

 private:
  static constexpr std::size_t kLogBlock = 64 * 1024;

  // Reads the next line into line_; false when the input has ended.
  bool takeLine();
  void toConsole();
  void toLog();
  // Writes the gathered log lines to the file, noting a failure; after one,
  // nothing more is written to that log.
  void writeLog();

  std::istream& in_;
  std::ostream& out_;
  std::string line_;
  std::string buffer_;  // the text of the line being written

  int logFd_ = -1;          // the log's descriptor, -1 while none is open
  std::string logPending_;  // log lines not yet written to the file
  std::string logName_ = std::string(kFileNameWidth, ' ');  // as typed, blank-padded
  bool memoryLog_ = false;            // the log is memoryText_, not a file
  std::string memoryText_;            // what a memory log holds
  bool logWriteFailed_ = false;       // a write, flush or close of this log failed
  bool logFailureShown_ = false;      // that failure has been shown on the console
};

}  // namespace velkor
