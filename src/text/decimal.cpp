#include "text/decimal.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace velkor {

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Significant digits kept of a longer decimal, before a sticky 1: no midpoint
// between two doubles has more than 767 significant digits.
constexpr std::size_t kSignificantKept = 768;
// Exponents are held within this (a long may have 32 bits); beyond it every
// decimal of fewer digits than that is infinite or zero.
constexpr long kExponentBound = 100000000L;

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

// The same form on the heap, for any number of digits.
std::string longDecimalText(std::string_view digits, long exponent) {
  std::string text(digits);
  text.push_back('e');
  char number[24];
  char* const end = std::to_chars(number, number + sizeof number, exponent).ptr;
  text.append(number, end);
  return text;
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

// The significand's digits of "%.*e" (or of to_chars) with the point written
// anew and the exponent's letter upper-case, n characters at the start of the
// buffer: the point is the one character a locale changes, and it stands
// between the first digit and the d decimals before the 'e' (with d = 0 there
// is none, and one is put after the digit). 0 when the result and a zero after
// it do not fit the buffer.
namespace {
std::size_t scientificForm(std::span<char> buffer, std::size_t n, int d) {
  const auto decimals = static_cast<std::size_t>(d);
  std::size_t e = n;
  while (e > 0 && buffer[e - 1] != 'e') --e;
  if (e == 0 || !isDigit(buffer[0]) || e - 1 < 1 + decimals) return 0;  // not the form "%.*e" writes
  const std::size_t exponent = n - e;  // the sign and the digits after the 'e'
  if (2 + decimals + 1 + exponent >= buffer.size()) return 0;
  // first digit, point, d decimals, 'E', exponent
  std::memmove(buffer.data() + 2, buffer.data() + (e - 1 - decimals), decimals);
  std::memmove(buffer.data() + 2 + decimals + 1, buffer.data() + e, exponent);
  buffer[1] = '.';
  buffer[2 + decimals] = 'E';
  return 2 + decimals + 1 + exponent;
}
}  // namespace

std::size_t scientificDigitsPrintf(double a, int d, std::span<char> buffer) {
  const int written = std::snprintf(buffer.data(), buffer.size(), "%.*e", d, a);
  if (written < 0 || static_cast<std::size_t>(written) >= buffer.size()) return 0;
  return scientificForm(buffer, static_cast<std::size_t>(written), d);
}

// strtod is correctly rounded in glibc and in musl, and gives infinity on
// overflow and the rounded denormal or zero on underflow, as asked. It reports
// both in errno, which no caller here reads, so errno is left as it was.
namespace {
// strtod of a text of the form decimalText writes, n characters long.
double strtodOfText(const char* text, std::size_t n) {
  const int savedErrno = errno;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  errno = savedErrno;
  return end == text + n ? value : kNotANumber;
}
}  // namespace

double nearestDoubleStrtod(std::string_view digits, long exponent) {
  if (!readableDigits(digits)) return kNotANumber;
  char text[kTextRoom];
  const std::size_t n = decimalText(text, digits, exponent);
  return strtodOfText(text, n);
}

#if VELKOR_LIBRARY_DECIMAL

constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::size_t fixedDigitsToChars(double a, int d, std::span<char> buffer) {
  if (buffer.empty()) return 0;
  char* const first = buffer.data();
  const auto [end, ec] = std::to_chars(first, first + buffer.size() - 1, a, std::chars_format::fixed, d);
  return ec == std::errc{} ? static_cast<std::size_t>(end - first) : 0;
}

std::size_t scientificDigitsToChars(double a, int d, std::span<char> buffer) {
  if (buffer.empty()) return 0;
  char* const first = buffer.data();
  const auto [end, ec] = std::to_chars(first, first + buffer.size() - 1, a, std::chars_format::scientific, d);
  if (ec != std::errc{}) return 0;
  return scientificForm(buffer, static_cast<std::size_t>(end - first), d);
}

// std::from_chars reports a value out of range either way without the value:
// one of at least 1 (its first significant digit at a power of ten of 0 or
// more) overflowed, a smaller one underflowed to zero.
namespace {
// from_chars of a text of the form decimalText writes, n characters long.
double fromCharsOfText(const char* text, std::size_t n, std::string_view digits, long exponent) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text, text + n, value);
  if (ec == std::errc::result_out_of_range) {
    const std::size_t first = digits.find_first_not_of('0');  // there is one: zero is in range
    const auto leading = static_cast<long>(digits.size() - 1 - first);
    return exponent >= 0 || leading + exponent >= 0 ? kInfinity : 0.0;
  }
  return ec == std::errc{} && end == text + n ? value : kNotANumber;
}
}  // namespace

double nearestDoubleFromChars(std::string_view digits, long exponent) {
  if (!readableDigits(digits)) return kNotANumber;
  char text[kTextRoom];
  const std::size_t n = decimalText(text, digits, exponent);
  return fromCharsOfText(text, n, digits, exponent);
}

#endif

}  // namespace decimal_detail

#if VELKOR_LIBRARY_DECIMAL && !defined(VELKOR_PORTABLE_DECIMAL)

std::size_t fixedDigits(double a, int d, std::span<char> buffer) {
  return decimal_detail::fixedDigitsToChars(a, d, buffer);
}
std::size_t scientificDigits(double a, int d, std::span<char> buffer) {
  return decimal_detail::scientificDigitsToChars(a, d, buffer);
}
double nearestDouble(std::string_view digits, long exponent) {
  return decimal_detail::nearestDoubleFromChars(digits, exponent);
}

namespace {
// A decimal longer than the fixed buffer: its text on the heap, read by the
// converter the program uses.
double nearestDoubleOfLongText(std::string_view digits, long exponent) {
  const std::string text = longDecimalText(digits, exponent);
  return decimal_detail::fromCharsOfText(text.data(), text.size(), digits, exponent);
}
}  // namespace

#else

std::size_t fixedDigits(double a, int d, std::span<char> buffer) {
  return decimal_detail::fixedDigitsPrintf(a, d, buffer);
}
std::size_t scientificDigits(double a, int d, std::span<char> buffer) {
  return decimal_detail::scientificDigitsPrintf(a, d, buffer);
}
double nearestDouble(std::string_view digits, long exponent) {
  return decimal_detail::nearestDoubleStrtod(digits, exponent);
}

namespace {
double nearestDoubleOfLongText(std::string_view digits, long exponent) {
  const std::string text = longDecimalText(digits, exponent);
  return decimal_detail::strtodOfText(text.data(), text.size());
}
}  // namespace

#endif

double nearestDoubleOfAnyLength(std::string_view digits, long exponent) {
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return kNotANumber;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return 0.0;
  const std::size_t last = digits.find_last_not_of('0');
  std::string_view significant = digits.substr(first, last + 1 - first);
  // The trailing zeros go into the exponent (saturating: far beyond any double
  // either way, the value is infinite or zero all the same).
  const long trailing = static_cast<long>(digits.size() - 1 - last);
  long scale = exponent > kExponentBound - trailing ? kExponentBound : exponent + trailing;
  if (significant.size() <= kMaxDecimalDigits) return nearestDouble(significant, scale);
  std::string kept;
  if (significant.size() > kSignificantKept) {
    kept.assign(significant.substr(0, kSignificantKept));
    kept.push_back('1');
    const long cut = static_cast<long>(significant.size() - kSignificantKept - 1);
    scale = scale > kExponentBound - cut ? kExponentBound : scale + cut;
    significant = kept;
  }
  return nearestDoubleOfLongText(significant, scale);
}

}  // namespace velkor
