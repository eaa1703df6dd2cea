/*
 * Reads answers byte by byte from the input's stream buffer, flushing the output first so the
 * question shows, and throws on console failure, whereas a log failure only sets a flag.
 */
#include "shell/console.h"

#include <limits>

namespace velkor {

void Console::flush() {
  out_.flush();
  if (!out_) throw OutputFailed{};
}

std::string_view Console::readLine() {
  flush();
  line_.clear();
  std::streambuf* in = in_.rdbuf();
  using Traits = std::streambuf::traits_type;
  Traits::int_type ch = in->sbumpc();
  // Only an end before the first byte throws; a last line without a newline is still returned.
  if (Traits::eq_int_type(ch, Traits::eof())) throw EndOfInput{};
  while (!Traits::eq_int_type(ch, Traits::eof()) && Traits::to_char_type(ch) != '\n') {
    // Reached only by byte 4097, already taken and not a newline, so exactly 4096 bytes pass
    // whole.
    if (line_.size() == kConsoleLineKept) {
      // The rest of an overlong line is read and dropped; its carriage return too.
      in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      return line_;
    }
    line_.push_back(Traits::to_char_type(ch));
    ch = in->sbumpc();
  }
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return line_;
}

void Console::writeItems(const Layout& layout, std::span<const Item> items) {
  buffer_.clear();
  formatLayout(buffer_, layout, items);
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  if (!out_) throw OutputFailed{};
}

void flushLog(RunState& s) {
  if (!s.logFile.is_open()) return;
  s.logFile.flush();
  if (!s.logFile) s.logWriteFailed = 1;
}

}  // namespace velkor
