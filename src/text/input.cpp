#include "text/input.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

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

constexpr int kExactDigits = 15;   // any integer of 15 digits is an exact double
constexpr long kExactPowers = 22;  // 10^22 is the greatest exact power of ten
constexpr std::array<double, kExactPowers + 1> kPowersOfTen{
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of digits[0, m) (a point
// among them allowed) times 10^exponent; the mantissa holds a non-zero digit.
long decimalMagnitude(const char* digits, std::size_t m, long exponent) {
  long beforePoint = 0;
  bool pointSeen = false;
  long firstSignificant = -1;  // position among the digits, from 0
  long position = 0;
  for (std::size_t k = 0; k < m; ++k) {
    if (digits[k] == '.') {
      pointSeen = true;
      continue;
    }
    if (!pointSeen) ++beforePoint;
    if (firstSignificant < 0 && digits[k] != '0') firstSignificant = position;
    ++position;
  }
  return beforePoint - firstSignificant - 1 + exponent;
}

}  // namespace

std::optional<double> parseRealField(std::string_view field, int decimals) {
  // One pass over the significant characters (blanks and tabs anywhere are
  // ignored) checks the syntax and gathers the digits as one integer while
  // there are few enough of them to be exact, how many stand after the point,
  // and the exponent. A mantissa (digits and point) of 127 characters or more
  // fails the read.
  constexpr std::size_t kMantissaRoom = 128;
  std::size_t m = 0;
  bool negative = false;
  bool seenSign = false, seenPoint = false, seenExponent = false;
  int digits = 0;
  bool exponentNegative = false, exponentSign = false;
  int exponentDigits = 0;
  long exponent = 0;
  bool any = false;
  std::uint64_t digitValue = 0;
  long fractionDigits = 0;
  for (char c : field) {
    if (isDigit(c) && !seenExponent) {  // the common case first
      ++m;
      ++digits;
      if (digits <= kExactDigits) digitValue = digitValue * 10 + static_cast<std::uint64_t>(c - '0');
      if (seenPoint) ++fractionDigits;
      any = true;
      continue;
    }
    if (isBlank(c)) continue;
    if (!seenExponent) {
      if ((c == '+' || c == '-') && !any) {
        seenSign = true;
        negative = c == '-';
        any = true;
      } else if (c == '.' && !seenPoint) {
        ++m;
        seenPoint = true;
        any = true;
      } else if ((c == 'E' || c == 'e' || c == 'D' || c == 'd') && digits > 0) {
        seenExponent = true;
      } else {
        return std::nullopt;
      }
    } else {
      if ((c == '+' || c == '-') && !exponentSign && exponentDigits == 0) {
        exponentSign = true;
        exponentNegative = c == '-';
      } else if (isDigit(c)) {
        ++exponentDigits;
        if (exponent < 1000000) exponent = exponent * 10 + (c - '0');  // saturates far beyond any double
      } else {
        return std::nullopt;
      }
    }
  }
  if (m + 1 >= kMantissaRoom) return std::nullopt;
  (void)seenSign;
  if (!any) return 0.0;  // a field of blanks
  if (digits == 0) return std::nullopt;
  if (seenExponent && exponentDigits == 0) return std::nullopt;
  if (exponentNegative) exponent = -exponent;
  if (!seenPoint) exponent -= decimals;  // implied decimals
  // An integer below 10^15 and a power of ten up to 10^22 are both exact
  // doubles, so one multiplication or division by that power gives the nearest
  // double to the decimal value: the same double the full conversion below
  // finds, without its text.
  const long scale = exponent - fractionDigits;
  if (digits <= kExactDigits && scale >= -kExactPowers && scale <= kExactPowers) {
    const double integer = static_cast<double>(digitValue);
    const double power = kPowersOfTen[scale < 0 ? -scale : scale];
    const double value = scale < 0 ? integer / power : integer * power;
    return negative ? -value : value;
  }
  // The decimal text with its exponent, converted with correct rounding by the
  // locale-free reader: the mantissa as written (its digits and point, up to
  // the exponent's letter), then the exponent.
  char mantissa[kMantissaRoom + 32];
  std::size_t k = 0;
  for (char c : field) {
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') break;
    if (isDigit(c) || c == '.') mantissa[k++] = c;
  }
  char* const text = mantissa;
  text[m] = 'e';
  const auto [end, ec] = std::to_chars(text + m + 1, text + sizeof mantissa, exponent);
  if (ec != std::errc{}) return std::nullopt;
  double value = 0.0;
  const auto read = std::from_chars(text, end, value);
  if (read.ec == std::errc::result_out_of_range) {
    // Out of range either way: a magnitude of at least one overflowed and the
    // read fails; a smaller one underflowed and reads as zero.
    if (decimalMagnitude(mantissa, m, exponent) >= 0) return std::nullopt;
    value = 0.0;
  } else if (read.ec != std::errc{} || read.ptr != end) {
    return std::nullopt;
  }
  if (std::isinf(value)) return std::nullopt;  // overflow is a failed read
  return negative ? -value : value;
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
