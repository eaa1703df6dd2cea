// A small limit as the doors' messages write it, in scientific notation with
// the exponent's digits only ("1e-5", "1e-4"). The limits of the messages
// have a mantissa of one digit, which "%.0e" writes without a decimal point,
// so no locale enters the text; a limit of more digits (none so far) is
// written with all of them ("%.17g").
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velkor {

inline std::string limitText(double x) {
  char text[40];
  std::snprintf(text, sizeof text, "%.0e", x);
  if (std::strtod(text, nullptr) != x) {
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
  }
  std::string out = text;
  // The exponent comes with at least two digits (1e-05); the messages write 1e-5.
  const std::size_t e = out.find('e');
  if (e != std::string::npos) {
    std::size_t digits = e + 1;
    if (digits < out.size() && out[digits] == '+') out.erase(digits, 1);
    if (digits < out.size() && out[digits] == '-') ++digits;
    while (digits + 1 < out.size() && out[digits] == '0') out.erase(digits, 1);
  }
  return out;
}

}  // namespace velkor
