#include "console/console.h"

namespace velkor {

std::string_view Console::readLine() {
  out_.flush();
  if (!std::getline(in_, line_)) throw EndOfInput{};
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return line_;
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

// The two places where bytes leave the program.
void Console::toConsole() { out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size())); }

void Console::toLog() {
  if (!log_.is_open()) return;
  log_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  log_.flush();
}

bool Console::openLog(const std::string& name) {
  closeLog();
  log_.clear();
  log_.open(name, std::ios::out | std::ios::trunc);
  return log_.is_open();
}

void Console::closeLog() {
  if (log_.is_open()) log_.close();
}

}  // namespace velkor
