#include "text/input.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "text/decimal.h"

namespace velkor {

std::string_view FieldReader::numericField(int width) {
  const std::size_t start = pos_ < line_.size() ? pos_ : line_.size();
  const std::size_t end = start + static_cast<std::size_t>(width) < line_.size()
                              ? start + static_cast<std::size_t>(width)
                              : line_.size();
  std::string_view field = line_.substr(start, end - start);
  const auto comma = field.find(',');
  if (comma != std::string_view::npos) {
    pos_ = start + comma + 1;  // the next field begins right after the comma
    return field.substr(0, comma);
  }
  pos_ = start + static_cast<std::size_t>(width);
  return field;
}

std::optional<double> FieldReader::real(int width, int decimals) {
  return parseRealField(numericField(width), decimals);
}

std::optional<long> FieldReader::integer(int width) { return parseIntegerField(numericField(width)); }

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

constexpr int kExactDigits = 15;   // any integer of 15 digits is an exact double
constexpr long kExactPowers = 22;  // 10^22 is the greatest exact power of ten
constexpr std::array<double, kExactPowers + 1> kPowersOfTen{
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A mantissa (its digits and point) of this many characters or more fails the
// read; the digits of a shorter one always fit the full conversion.
constexpr std::size_t kMantissaRoom = 127;
static_assert(kMantissaRoom <= kMaxDecimalDigits);

// What the significant characters of a numeric field say (blanks and tabs
// anywhere are ignored): the value is the integer of all its digits (the point
// left out) times 10^scale(d), with the sign.
struct WrittenReal {
  bool empty = true;         // no sign, digit or point: a field of blanks
  bool negative = false;
  bool point = false;        // a decimal point was written
  int digits = 0;            // digits of the mantissa, leading zeros included
  std::uint64_t leading = 0; // the integer of its first kExactDigits digits
  long fractionDigits = 0;   // digits after the point
  std::size_t letter = 0;    // where the exponent's letter stands, or the field's size
  long exponent = 0;         // as written, signed; it saturates far beyond any double

  std::size_t mantissaLength() const { return static_cast<std::size_t>(digits) + (point ? 1 : 0); }
  // The power of ten of the last digit; with no point written the last d
  // digits are decimals.
  long scale(int decimals) const { return exponent - (point ? 0 : decimals) - fractionDigits; }
};

// The sign, digits and point up to the exponent's letter or the end of the
// field. A sign only comes first, a point once, the letter after a digit; false
// on any other character.
bool readMantissa(std::string_view field, WrittenReal& r) {
  std::size_t k = 0;
  for (; k < field.size(); ++k) {
    const char c = field[k];
    if (isDigit(c)) {  // the common case first
      if (r.digits < kExactDigits) r.leading = r.leading * 10 + static_cast<std::uint64_t>(c - '0');
      ++r.digits;
      if (r.point) ++r.fractionDigits;
      r.empty = false;
      continue;
    }
    if (isBlank(c)) continue;
    if ((c == '+' || c == '-') && r.empty) {
      r.negative = c == '-';
    } else if (c == '.' && !r.point) {
      r.point = true;
    } else if (isExponentLetter(c) && r.digits > 0) {
      break;
    } else {
      return false;
    }
    r.empty = false;
  }
  r.letter = k;
  return true;
}

// After the exponent's letter: an optional sign before the digits, then at
// least one digit; false on anything else.
bool readExponent(std::string_view field, WrittenReal& r) {
  bool negative = false, sign = false;
  int digits = 0;
  long exponent = 0;
  for (std::size_t k = r.letter + 1; k < field.size(); ++k) {
    const char c = field[k];
    if (isBlank(c)) continue;
    if ((c == '+' || c == '-') && !sign && digits == 0) {
      sign = true;
      negative = c == '-';
    } else if (isDigit(c)) {
      ++digits;
      if (exponent < 1000000) exponent = exponent * 10 + (c - '0');  // saturates far beyond any double
    } else {
      return false;
    }
  }
  r.exponent = negative ? -exponent : exponent;
  return digits > 0;
}

// The fast path of short fields. An integer below 10^15 and a power of ten up
// to 10^22 are both exact doubles, so one correctly rounded multiplication or
// division by that power gives the nearest double to the decimal value: the
// same double as the full conversion. Only for r.digits <= kExactDigits and
// |scale| <= kExactPowers; the sign is left to the caller.
double exactProduct(const WrittenReal& r, long scale) {
  const double integer = static_cast<double>(r.leading);
  const double power = kPowersOfTen[static_cast<std::size_t>(scale < 0 ? -scale : scale)];
  return scale < 0 ? integer / power : integer * power;
}

// Any other field: its digits, point left out, converted with correct rounding
// at the scale of the last one; infinity when the value overflows, zero when it
// underflows. The sign is left to the caller.
double fullConversion(std::string_view field, const WrittenReal& r, long scale) {
  char digits[kMantissaRoom];
  std::size_t n = 0;
  for (std::size_t k = 0; k < r.letter; ++k) {
    if (isDigit(field[k])) digits[n++] = field[k];
  }
  return nearestDouble(std::string_view(digits, n), scale);
}

}  // namespace

// One pass over the mantissa and one over the exponent check the syntax and
// gather what the value needs; the value comes from one exact operation where
// the field is short, from the full conversion otherwise. Overflow fails the
// read, underflow reads as zero or a denormal.
std::optional<double> parseRealField(std::string_view field, int decimals) {
  WrittenReal r;
  if (!readMantissa(field, r)) return std::nullopt;
  if (r.letter < field.size() && !readExponent(field, r)) return std::nullopt;
  if (r.mantissaLength() >= kMantissaRoom) return std::nullopt;
  if (r.empty) return 0.0;
  if (r.digits == 0) return std::nullopt;  // a sign or a point alone
  const long scale = r.scale(decimals);
  double value;
  if (r.digits <= kExactDigits && scale >= -kExactPowers && scale <= kExactPowers) {
    value = exactProduct(r, scale);
  } else {
    value = fullConversion(field, r, scale);
    if (!std::isfinite(value)) return std::nullopt;  // overflow is a failed read
  }
  return r.negative ? -value : value;
}

std::optional<long> parseIntegerField(std::string_view field) {
  long value = 0;
  bool negative = false, any = false;
  int digits = 0;
  for (char c : field) {
    if (isBlank(c)) continue;
    if ((c == '+' || c == '-') && !any) {
      negative = c == '-';
      any = true;
    } else if (isDigit(c)) {
      if (++digits > 18) return std::nullopt;
      value = value * 10 + (c - '0');
      any = true;
    } else {
      return std::nullopt;
    }
  }
  if (any && digits == 0) return std::nullopt;  // a sign alone
  return negative ? -value : value;
}

bool readReals(std::string_view line, std::span<double> out, int width, int decimals) {
  FieldReader reader(line);
  for (double& v : out) {
    const auto value = reader.real(width, decimals);
    if (!value) return false;
    v = *value;
  }
  return true;
}

bool isBlankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace velkor
