// The lines a file of answers gives a fit (velkor/answers.h): the pauses of
// the report, and the text of a real typed at a prompt.
#include "velkor/answers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "text/decimal.h"
#include "text/input.h"

namespace velkor {

namespace {

// The most significant digits a double needs to be read back exactly.
constexpr int kRoundTripDigits = 17;

// |x| rounded to `digits` significant digits: the digits (trailing zeros
// dropped) and the power of ten of the first. snprintf rounds exactly (glibc,
// musl); only its decimal point depends on the locale, and it is skipped.
struct Significant {
  std::string digits;
  int exponent = 0;
};

Significant significant(double x, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, std::fabs(x));
  Significant s;
  const char* c = text;
  for (; *c != '\0' && *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') s.digits.push_back(*c);
  }
  if (*c == 'e') std::from_chars(c + (c[1] == '+' ? 2 : 1), text + sizeof text, s.exponent);
  const std::size_t last = s.digits.find_last_not_of('0');
  s.digits.resize(last == std::string::npos ? 1 : last + 1);
  return s;
}

std::string plainForm(const Significant& s) {
  const int n = static_cast<int>(s.digits.size());
  if (s.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-s.exponent - 1), '0') + s.digits;
  if (n <= s.exponent + 1) return s.digits + std::string(static_cast<std::size_t>(s.exponent + 1 - n), '0');
  const auto whole = static_cast<std::size_t>(s.exponent + 1);
  return s.digits.substr(0, whole) + "." + s.digits.substr(whole);
}

// Appended piece by piece, as formOf below: at -O3 GCC 12 takes the insert at
// the front that "literal" + string (or string + a string made for it) makes
// for an overlapping copy (a false -Wrestrict).
std::string exponentForm(const Significant& s) {
  std::string out = s.digits.substr(0, 1);
  if (s.digits.size() > 1) {
    out += '.';
    out.append(s.digits, 1);
  }
  out += 'e';
  out += std::to_string(s.exponent);
  return out;
}

// The plain form where it fits, else the form with an exponent.
std::string formOf(double x, const Significant& s) {
  const std::string_view sign = std::signbit(x) ? "-" : "";
  std::string text(sign);
  text += plainForm(s);
  if (text.size() <= static_cast<std::size_t>(kRealWidth)) return text;
  text = sign;
  text += exponentForm(s);
  return text;
}

}  // namespace

std::string realAnswer(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0.0) return std::signbit(x) ? "-0" : "0";
  // The fewest digits that read back as x, then fewer until the text fits.
  int digits = 1;
  for (; digits < kRoundTripDigits; ++digits) {
    const Significant s = significant(x, digits);
    const double back = nearestDouble(s.digits, s.exponent - static_cast<int>(s.digits.size()) + 1);
    if (back == std::fabs(x)) break;
  }
  for (; digits > 1; --digits) {
    const std::string text = formOf(x, significant(x, digits));
    if (text.size() <= static_cast<std::size_t>(kRealWidth)) return text;
  }
  return formOf(x, significant(x, 1));
}

}  // namespace velkor
