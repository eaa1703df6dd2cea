// Numbers as text for the words and the table of a comparison: a printf
// format applied to one double.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace velkor {

// A number in a printf format, which rounds the exact binary value as
// Python's %-formatting does; a not-a-number is written without a sign, as
// Python writes it.
inline std::string printed(const char* format, double x) {
  if (std::isnan(x)) x = std::fabs(x);
  char text[512];  // 309 digits of the largest double, its point and decimals
  std::snprintf(text, sizeof text, format, x);
  return text;
}

}  // namespace velkor
