// A message as a door shows it: the lines a layout wrote for the console, each
// without the blanks that placed it in its columns, the empty lines dropped,
// joined by '\n'.
#pragma once

#include <string>
#include <string_view>

namespace velkor {

std::string messageLines(std::string_view text);

}  // namespace velkor
