/*
 * Turns a field of code points into a sign, an ASCII coefficient and a power of ten, then makes
 * texts or the nearest double from those three. Parsing moves left to right, and a field with
 * characters left over gives no number. Each length function works out by arithmetic the size of
 * the text its partner builds, so the two must change together.
 */
#include "datafile/written_decimal.h"

#include <cmath>

#include "datafile/unicode_text.h"
#include "text/decimal.h"

namespace velkor {

namespace {

constexpr long kExponentBound = 100000000L;  // 10^8 (a long may have 32 bits)

// Reads digits from field[at] on; their values are appended to `out` when it
// is given. Returns where they end.
std::size_t readDigits(std::u32string_view field, std::size_t at, std::string* out) {
  while (at < field.size()) {
    const int d = unicode::digitValue(field[at]);
    if (d < 0) break;
    if (out) out->push_back(static_cast<char>('0' + d));
    ++at;
  }
  return at;
}

long saturated(long x) { return x > kExponentBound ? kExponentBound : (x < -kExponentBound ? -kExponentBound : x); }

// The length of the integer part when written: at least one digit.
long integerDigits(const WrittenDecimal& d) {
  if (d.isZero()) return 1;
  const long n = static_cast<long>(d.digits.size()) + d.exponent;
  // The sum falls to zero or below for values under 1: 0.05 has one digit and exponent -2, giving
  // -1, yet one zero is still written before the point.
  return n > 1 ? n : 1;
}

}  // namespace

std::optional<WrittenDecimal> parseWrittenDecimal(std::u32string_view field) {
  WrittenDecimal d;
  std::size_t at = 0;
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
    d.negative = field[at] == '-';
    ++at;
  }
  std::string coefficient;
  const std::size_t wholeEnd = readDigits(field, at, &coefficient);
  const bool whole = wholeEnd > at;
  at = wholeEnd;
  long fraction = 0;
  if (at < field.size() && field[at] == '.') {
    const std::size_t fractionEnd = readDigits(field, at + 1, &coefficient);
    fraction = static_cast<long>(fractionEnd - at - 1);
    at = fractionEnd;
  }
  if (!whole && fraction == 0) return std::nullopt;  // no digit in the mantissa
  long exponent = 0;
  if (at < field.size() && (field[at] == 'e' || field[at] == 'E')) {
    ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
      negative = field[at] == '-';
      ++at;
    }
    const std::size_t end = readDigits(field, at, nullptr);
    if (end == at) return std::nullopt;
    for (std::size_t k = at; k < end; ++k) {
      // The test before each step keeps the result within 32 bits: at most 99999999 * 10 + 9 =
      // 999999999. Later digits are skipped, since the value is already at or past the bound.
      if (exponent < kExponentBound) exponent = exponent * 10 + unicode::digitValue(field[k]);
    }
    exponent = negative ? -saturated(exponent) : saturated(exponent);
    at = end;
  }
  if (at != field.size()) return std::nullopt;
  const std::size_t first = coefficient.find_first_not_of('0');
  d.digits = first == std::string::npos ? std::string("0") : coefficient.substr(first);
  // 1.50e3 gives digits 150 and exponent 3 - 2 = 1. A long fraction can push the difference past
  // the bound again, hence the second clamp. Zero keeps its exponent too, so 0.00 is written back
  // with two decimals.
  d.exponent = saturated(exponent - fraction);
  return d;
}

bool hasDecimalComma(std::u32string_view field) {
  std::size_t at = 0;
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) ++at;
  at = readDigits(field, at, nullptr);
  if (at >= field.size() || field[at] != ',') return false;
  const std::size_t end = readDigits(field, at + 1, nullptr);
  return end > at + 1 && end == field.size();
}

double nearestDoubleOf(const WrittenDecimal& d) {
  const double magnitude = nearestDoubleOfAnyLength(d.digits, d.exponent);
  // Negating the finished magnitude keeps the sign of a written -0.
  return d.negative ? -magnitude : magnitude;
}

std::size_t fixedLength(const WrittenDecimal& d, long places) {
  return static_cast<std::size_t>((d.negative ? 1 : 0) + integerDigits(d) + 1 + places);
}

// For a nonzero value exponent + places becomes an unsigned count of zeros, so it must not be
// negative.
std::string fixedText(const WrittenDecimal& d, long places) {
  // The value times 10^places, an integer: the coefficient and zeros after it.
  std::string scaled = d.isZero() ? std::string("0") : d.digits + std::string(static_cast<std::size_t>(d.exponent + places), '0');
  const auto decimals = static_cast<std::size_t>(places);
  // -0.05 with two places: 5 is padded to 005, which leaves one digit before the point and gives
  // -0.05.
  if (scaled.size() < decimals + 1) scaled.insert(0, decimals + 1 - scaled.size(), '0');
  std::string out = d.negative ? "-" : "";
  out.append(scaled, 0, scaled.size() - decimals);
  out.push_back('.');
  out.append(scaled, scaled.size() - decimals, decimals);
  return out;
}

std::size_t plainLength(const WrittenDecimal& d) {
  if (d.exponent < 0) return fixedLength(d, -d.exponent);
  const long digits = d.isZero() ? 1 : static_cast<long>(d.digits.size()) + d.exponent;
  return static_cast<std::size_t>((d.negative ? 1 : 0) + digits);
}

std::string plainText(const WrittenDecimal& d) {
  if (d.exponent < 0) return fixedText(d, -d.exponent);
  std::string out = d.negative ? "-" : "";
  if (d.isZero()) return out + "0";
  return out + d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
}

}  // namespace velkor
