#include "console/console.h"

namespace velkor {

std::string_view Console::readLine() {
  out_.flush();
  if (!std::getline(in_, line_)) throw EndOfInput{};
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return line_;
}

void Console::writeItems(const Layout& layout, std::span<const Item> items) {
  buffer_.clear();
  formatLayout(buffer_, layout, items);
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
}

}  // namespace velkor
