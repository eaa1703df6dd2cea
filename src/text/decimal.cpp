#include "text/decimal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace velkor {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool readableDigits(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxDecimalDigits) return false;
  for (char c : digits) {
    if (!isDigit(c)) return false;
  }
  return true;
}

// Digits, 'e', the exponent and a terminating zero.
constexpr std::size_t kTextRoom = kMaxDecimalDigits + 24;

// Writes digits "e" exponent and a zero after it; returns the length without
// the zero. This is the form of a decimal number that both readers take alike
// in every locale: it has no decimal point, the one character of it that a
// locale could change.
std::size_t decimalText(char (&text)[kTextRoom], std::string_view digits, long exponent) {
  std::memcpy(text, digits.data(), digits.size());
  text[digits.size()] = 'e';
  char* const end = std::to_chars(text + digits.size() + 1, text + kTextRoom - 1, exponent).ptr;  // 20 characters at most
  *end = '\0';
  return static_cast<std::size_t>(end - text);
}

}  // namespace

namespace decimal_detail {

// snprintf writes the digits of the exact binary value rounded as asked (glibc
// and musl both form every digit exactly, ties to even). The only character of
// "%.*f" that the locale changes is the decimal point, which may even be several
// bytes: the integer digits come first and the d decimals last, so the point
// between them is written anew.
std::size_t fixedDigitsPrintf(double a, int d, std::span<char> buffer) {
  const int written = std::snprintf(buffer.data(), buffer.size(), "%.*f", d, a);
  if (written < 0 || static_cast<std::size_t>(written) >= buffer.size()) return 0;
  const auto n = static_cast<std::size_t>(written);
  if (d == 0) return n;
  const auto decimals = static_cast<std::size_t>(d);
  std::size_t integer = 0;
  while (integer < n && isDigit(buffer[integer])) ++integer;
  if (integer == 0 || n < integer + 1 + decimals) return 0;  // not the form "%.*f" writes
  buffer[integer] = '.';
  std::memmove(buffer.data() + integer + 1, buffer.data() + n - decimals, decimals);
  return integer + 1 + decimals;
}

// strtod is correctly rounded in glibc and in musl, and gives infinity on
// overflow and the rounded denormal or zero on underflow, as asked. It reports
// both in errno, which no caller here reads, so errno is left as it was.
double nearestDoubleStrtod(std::string_view digits, long exponent) {
  if (!readableDigits(digits)) return kNotANumber;
  char text[kTextRoom];
  const std::size_t n = decimalText(text, digits, exponent);
  const int savedErrno = errno;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  errno = savedErrno;
  return end == text + n ? value : kNotANumber;
}

#if VELKOR_LIBRARY_DECIMAL

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::size_t fixedDigitsToChars(double a, int d, std::span<char> buffer) {
  if (buffer.empty()) return 0;
  char* const first = buffer.data();
  const auto [end, ec] = std::to_chars(first, first + buffer.size() - 1, a, std::chars_format::fixed, d);
  return ec == std::errc{} ? static_cast<std::size_t>(end - first) : 0;
}

// std::from_chars reports a value out of range either way without the value:
// one of at least 1 (its first significant digit at a power of ten of 0 or
// more) overflowed, a smaller one underflowed to zero.
double nearestDoubleFromChars(std::string_view digits, long exponent) {
  if (!readableDigits(digits)) return kNotANumber;
  char text[kTextRoom];
  const std::size_t n = decimalText(text, digits, exponent);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text, text + n, value);
  if (ec == std::errc::result_out_of_range) {
    const std::size_t first = digits.find_first_not_of('0');  // there is one: zero is in range
    const auto leading = static_cast<long>(digits.size() - 1 - first);
    return exponent >= 0 || leading + exponent >= 0 ? kInfinity : 0.0;
  }
  return ec == std::errc{} && end == text + n ? value : kNotANumber;
}

#endif

}  // namespace decimal_detail

#if VELKOR_LIBRARY_DECIMAL && !defined(VELKOR_PORTABLE_DECIMAL)

std::size_t fixedDigits(double a, int d, std::span<char> buffer) {
  return decimal_detail::fixedDigitsToChars(a, d, buffer);
}
double nearestDouble(std::string_view digits, long exponent) {
  return decimal_detail::nearestDoubleFromChars(digits, exponent);
}

#else

std::size_t fixedDigits(double a, int d, std::span<char> buffer) {
  return decimal_detail::fixedDigitsPrintf(a, d, buffer);
}
double nearestDouble(std::string_view digits, long exponent) {
  return decimal_detail::nearestDoubleStrtod(digits, exponent);
}

#endif

}  // namespace velkor
