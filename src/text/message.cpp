/*
 * Strips spaces and tabs around each line of a text and drops blank lines.
 */
#include "text/message.h"

namespace velkor {

std::string messageLines(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // npos + 1 wraps to 0, so without this test the last line would repeat forever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    // Breaks only separate kept lines; none ends the result.
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

}  // namespace velkor
