// A number of a column file as it is written, held exactly: the decimal it
// stands for with every digit it was given (1.50 keeps its two decimals, 1e3
// its exponent), and the texts made of it.
//
// The syntax, exactly: an optional sign (+ or -); digits with an optional
// decimal point, at least one digit before or after it ("1.", ".5" and "007"
// are numbers, "." is not); an optional exponent of E or e, an optional sign
// and at least one digit. A digit is any Unicode decimal digit
// (unicode::digitValue), in the mantissa and the exponent alike. Nothing else,
// not even white space, may stand in the field: "NaN", "Inf", "1,5", "1d3",
// "1_000" and "0x1" are not numbers.
//
// The value is sign x coefficient x 10^exponent, the coefficient the digits
// without the point and the exponent the one written less the digits after
// the point; exponents saturate at +-10^8, far beyond any double.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkor {

struct WrittenDecimal {
  bool negative = false;  // a minus sign was written (-0 is a negative zero)
  std::string digits;     // the coefficient in ASCII digits, without leading zeros ("0" for zero)
  long exponent = 0;      // the power of ten of its last digit

  bool isZero() const { return digits == "0"; }
  // The decimals needed to write every digit given, at least 1.
  long decimals() const { return exponent < 0 ? -exponent : 1; }
};

std::optional<WrittenDecimal> parseWrittenDecimal(std::u32string_view field);

// A number written with a decimal comma: optional sign, digits, a comma and
// at least one digit ("0,001", ",5").
bool hasDecimalComma(std::u32string_view field);

// The double nearest the value (its sign kept, also on zero); infinity
// beyond the largest double.
double nearestDoubleOf(const WrittenDecimal& d);

// The characters of the value written with `places` decimals, places at least
// -exponent (so nothing is rounded): "-0.50", "150.0", "0.000".
std::size_t fixedLength(const WrittenDecimal& d, long places);
std::string fixedText(const WrittenDecimal& d, long places);

// The value with the decimals it was given and no decimal point when it has
// none (1.50, 12000, 0.001): Python's format(Decimal, 'f').
std::size_t plainLength(const WrittenDecimal& d);
std::string plainText(const WrittenDecimal& d);

}  // namespace velkor
