// A small limit as the doors' messages write it: %g's digits with the
// exponent's sign and digits only ("1e-5", "0.0001" stays as %g writes it).
// No decimal point is written for these limits, so no locale enters them.
#pragma once

#include <cstdio>
#include <string>

namespace velkor {

inline std::string limitText(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  std::string out = text;
  // %g pads the exponent to two digits (1e-05); the messages write 1e-5.
  const std::size_t e = out.find('e');
  if (e != std::string::npos) {
    std::size_t digits = e + 1;
    if (digits < out.size() && (out[digits] == '-' || out[digits] == '+')) ++digits;
    while (digits + 1 < out.size() && out[digits] == '0') out.erase(digits, 1);
    if (out[e + 1] == '+') out.erase(e + 1, 1);
  }
  return out;
}

}  // namespace velkor
