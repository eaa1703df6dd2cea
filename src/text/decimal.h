// The two conversions between doubles and decimal digits that need correct
// rounding: the digits of a double at d decimals (what an Fw.d field shows) and
// the double nearest a decimal number (what an Fw.d field reads). Both give the
// same digits and the same doubles on every platform and in every locale.
//
// Each has two implementations, one of which is chosen when the program is
// compiled: the C++ library's std::to_chars and std::from_chars where it has
// them for doubles, the C library's snprintf and strtod where it has not (as
// emscripten's libc++); VELKOR_PORTABLE_DECIMAL defined chooses the C library's
// everywhere. Both are exact in glibc and in musl. The fast paths for short
// fields (format.cpp, input.cpp) come before these and give the same results.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <version>

// Whether the C++ library converts doubles itself (std::to_chars with a
// precision, std::from_chars).
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define VELKOR_LIBRARY_DECIMAL 1
#else
#define VELKOR_LIBRARY_DECIMAL 0
#endif

namespace velkor {

// The digits of a (finite, not negative) rounded to nearest at d >= 0 decimals,
// an exact tie of its binary value to the even digit, in plain fixed notation
// with at least one digit before the point: "12.340", "0.500", and "3" for
// d = 0 (no point); every integer digit of the value, up to 309. They are
// written at the start of buffer, with no sign and nothing after them; returns
// their count, or 0 when they need more than buffer.size() - 1 characters (the
// C library writes a terminating zero after them).
std::size_t fixedDigits(double a, int d, std::span<char> buffer);

// The digits of a (finite, not negative) in scientific notation, its
// significand rounded to nearest at d >= 0 decimals (an exact tie of its
// binary value to the even digit): one digit, the point, d digits, 'E', the
// exponent's sign and at least two digits of it: "1.2345E-05", "0.000E+00",
// "1.E+05" for d = 0. Written at the start of buffer as fixedDigits writes;
// returns their count, or 0 when they need more than buffer.size() - 1
// characters.
std::size_t scientificDigits(double a, int d, std::span<char> buffer);

// The most digits that nearestDouble reads.
inline constexpr std::size_t kMaxDecimalDigits = 128;

// The double nearest digits x 10^exponent, an exact tie to the even one, where
// digits holds 1 to kMaxDecimalDigits decimal digits (leading zeros allowed,
// no sign, no point): +infinity when that rounds beyond the largest double, 0
// when it rounds below the smallest denormal. Not-a-number when digits is
// empty, too long or holds anything but digits.
double nearestDouble(std::string_view digits, long exponent);

// The double nearest digits x 10^exponent for any number of digits (at least
// one, digits only, leading zeros allowed), rounded as nearestDouble rounds;
// not-a-number for an empty text or one with anything but digits. A decimal of
// more than 768 significant digits is read as its first 768 followed by a 1:
// no midpoint between two doubles has more than 767 significant digits, so the
// two lie on the same side of every midpoint and round alike.
double nearestDoubleOfAnyLength(std::string_view digits, long exponent);

// Both implementations, for the tests that hold one against the other; the
// program calls the two functions above.
namespace decimal_detail {
std::size_t fixedDigitsPrintf(double a, int d, std::span<char> buffer);
std::size_t scientificDigitsPrintf(double a, int d, std::span<char> buffer);
double nearestDoubleStrtod(std::string_view digits, long exponent);
#if VELKOR_LIBRARY_DECIMAL
std::size_t fixedDigitsToChars(double a, int d, std::span<char> buffer);
std::size_t scientificDigitsToChars(double a, int d, std::span<char> buffer);
double nearestDoubleFromChars(std::string_view digits, long exponent);
#endif
}  // namespace decimal_detail

}  // namespace velkor
