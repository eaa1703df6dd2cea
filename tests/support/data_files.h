// Test support: the text of generated data files, for the tests of the reader
// and of READ.
#pragma once

#include <string>

namespace velkor::testing {

// A data file of n lines of pressure i and volume (2000 - i) / 1000, written
// without a point.
inline std::string points(int n) {
  std::string text = "TITLE generated\nFORMAT PRESS VOLUME\n";
  for (int i = 1; i <= n; ++i) text += "    " + std::to_string(i) + ".0,  " + std::to_string(2000 - i) + "\n";
  return text;
}

}  // namespace velkor::testing
