/*
 * Formats items once, then appends the text to console, log or both.
 */
#include "text/sink.h"

namespace velkor {

void TextSink::writeItems(To to, const Layout& layout, std::span<const Item> items) {
  std::string line;
  formatLayout(line, layout, items);
  // Both two-destination orders pass both tests.
  if (to != To::kLog) console += line;
  if (to != To::kConsole) log += line;
}

}  // namespace velkor
