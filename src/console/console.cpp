#include "console/console.h"

#include <exception>

namespace velkor {

namespace {
constexpr Layout kLogWriteError{"/TR10,'*****ERROR WRITING LOG FILE ',A30"};
}  // namespace

void Console::flush() {
  writeLog();
  out_.flush();
  if (!out_) throw OutputFailed{};
}

std::string_view Console::readLine() {
  flush();
  line_.clear();
  try {
    if (!takeLine()) throw EndOfInput{};
  } catch (const std::exception&) {
    // The stream buffer of a file reports a failed read(2) by throwing; what
    // the line held so far is no answer.
    throw InputFailed{};
  }
  return line_;
}

bool Console::takeLine() {
  std::streambuf* in = in_.rdbuf();
  using Traits = std::streambuf::traits_type;
  Traits::int_type ch = in->sbumpc();
  if (Traits::eq_int_type(ch, Traits::eof())) return false;
  bool overlong = false;
  while (!Traits::eq_int_type(ch, Traits::eof()) && Traits::to_char_type(ch) != '\n') {
    // The rest of an overlong line is read and dropped, its carriage return too.
    if (line_.size() == kConsoleLineKept) {
      overlong = true;
    } else {
      line_.push_back(Traits::to_char_type(ch));
    }
    ch = in->sbumpc();
  }
  if (!overlong && !line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

void Console::writeItems(To to, const Layout& layout, std::span<const Item> items) {
  if (to == To::kLog && !log_.is_open()) return;
  buffer_.clear();
  formatLayout(buffer_, layout, items);
  switch (to) {
    case To::kConsole: toConsole(); break;
    case To::kLog: toLog(); break;
    case To::kConsoleThenLog: toConsole(); toLog(); break;
    case To::kLogThenConsole: toLog(); toConsole(); break;
  }
}

// The two places where console and log bytes leave the program.
void Console::toConsole() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (!out_) throw OutputFailed{};
}

void Console::toLog() {
  if (!log_.is_open()) return;
  logPending_ += buffer_;
  if (logPending_.size() >= kLogBlock) writeLog();
}

void Console::writeLog() {
  if (logPending_.empty()) return;
  log_.write(logPending_.data(), static_cast<std::streamsize>(logPending_.size()));
  log_.flush();
  if (!log_) logWriteFailed_ = true;
  logPending_.clear();
}

bool Console::openLog(const std::string& name) {
  closeLog();
  log_.clear();
  // No buffer of the stream's own (set before the file opens): each block
  // gathered goes to the file in one write.
  log_.rdbuf()->pubsetbuf(nullptr, 0);
  log_.open(name, std::ios::out | std::ios::trunc);
  if (!log_.is_open()) return false;
  logName_ = kBlankName;
  logWriteFailed_ = false;
  logFailureShown_ = false;
  return true;
}

void Console::closeLog() {
  if (!log_.is_open()) return;
  writeLog();
  log_.flush();
  if (!log_) logWriteFailed_ = true;
  log_.close();
  if (log_.fail()) logWriteFailed_ = true;
}

void Console::reportLogFailure() {
  writeLog();  // a failure of the lines still gathered is known before it is shown
  if (!logWriteFailed_ || logFailureShown_) return;
  logFailureShown_ = true;
  write(kLogWriteError, logName_);
}

}  // namespace velkor
