#include "console/console.h"

#include <unistd.h>

#include <cerrno>
#include <exception>

#include "console/ask.h"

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
  if (to == To::kLog && !logIsOpen()) return;
  buffer_.clear();
  formatLayout(buffer_, layout, items);
  switch (to) {
    case To::kConsole: toConsole(); break;
    case To::kLog: toLog(); break;
    case To::kConsoleThenLog: toConsole(); toLog(); break;
    case To::kLogThenConsole: toLog(); toConsole(); break;
  }
}

void Console::pause(const Layout& prompt) { velkor::pause(*this, prompt); }

// The two places where console and log bytes leave the program.
void Console::toConsole() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (!out_) throw OutputFailed{};
}

void Console::toLog() {
  if (!logIsOpen()) return;
  logPending_ += buffer_;
  if (logPending_.size() >= kLogBlock) writeLog();
}

void Console::writeLog() {
  if (logPending_.empty()) return;
  if (memoryLog_) {
    memoryText_ += logPending_;
    logPending_.clear();
    return;
  }
  const char* next = logPending_.data();
  std::size_t left = logPending_.size();
  while (left > 0 && !logWriteFailed_) {
    const ssize_t written = ::write(logFd_, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      logWriteFailed_ = true;  // a full disk, a file size limit: what was written stays
    } else {
      next += written;
      left -= static_cast<std::size_t>(written);
    }
  }
  logPending_.clear();
}

void Console::adoptLog(int fd) {
  closeLog();
  logFd_ = fd;
  logName_ = std::string(kFileNameWidth, ' ');
  logWriteFailed_ = false;
  logFailureShown_ = false;
}

void Console::openMemoryLog() {
  closeLog();
  memoryLog_ = true;
  memoryText_.clear();
}

void Console::closeLog() {
  if (memoryLog_) {
    writeLog();
    memoryLog_ = false;
    return;
  }
  if (logFd_ < 0) return;
  writeLog();
  if (::close(logFd_) != 0) logWriteFailed_ = true;
  logFd_ = -1;
}

void Console::reportLogFailure() {
  writeLog();  // a failure of the lines still gathered is known before it is shown
  if (!logWriteFailed_ || logFailureShown_) return;
  logFailureShown_ = true;
  write(kLogWriteError, logName_);
}

}  // namespace velkor
