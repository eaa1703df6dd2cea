// The text rules of column files: UTF-8 into code points and back, and the
// character classes people meet in Python's str, defined here exactly (the
// tables of unicode_tables.h, Unicode 14.0.0):
//
// - white space is what str.isspace() accepts: ASCII tab, line feed, vertical
//   tab, form feed, carriage return, the separators 0x1C to 0x1F, the blank,
//   NEL (0x85), the no-break space (0xA0) and the Unicode spaces and line and
//   paragraph separators; `strip` and `splitOnSpace` remove and split on
//   runs of it, as str.strip() and str.split() do;
// - a line ends at LF, VT, FF, CR (CR LF counts as one end), 0x1C, 0x1D,
//   0x1E, NEL, U+2028 or U+2029, as str.splitlines() has it (0x1F is white
//   space but ends no line); a text that ends with a line end has no empty
//   last line;
// - a decimal digit is any code point of a run of ten from a Unicode zero
//   (category Nd: ASCII, Arabic-Indic, Devanagari, fullwidth and the rest),
//   worth its place in the run, as re's \d and Decimal() read it;
// - a column name is reduced to lower-case ASCII letters and digits the way
//   str.lower() and a filter of [0-9a-z] reduce it: A-Z lower-cased, U+0130
//   (capital I with dot) to "i", the Kelvin sign U+212A to "k", small sigma
//   to "sig", capital sigma to "sig" unless the final-sigma rule makes it the
//   final form (after a cased letter, case-ignorable ones stepped over, and
//   before none), which no letter keeps; every other code point is dropped.
//
// A string of code points is a std::u32string; invalid UTF-8 (overlong forms,
// surrogates, values beyond U+10FFFF, cut sequences) is no text at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::unicode {

// The code points of UTF-8 text, or nullopt when the bytes are not UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view bytes);
std::string encodeUtf8(std::u32string_view text);

bool isWhiteSpace(char32_t c);
bool isLineEnd(char32_t c);
// The value 0 to 9 of a decimal digit; -1 for any other code point.
int digitValue(char32_t c);
bool isCaseIgnorable(char32_t c);
bool isCased(char32_t c);

// Without white space at either end (str.strip()).
std::u32string_view strip(std::u32string_view s);
// The runs between white space, none empty (str.split()).
std::vector<std::u32string_view> splitOnSpace(std::u32string_view s);
// The parts between every `separator`, empty ones kept (str.split(sep)).
std::vector<std::u32string_view> splitOn(std::u32string_view s, char32_t separator);
// The lines of a text without their ends (str.splitlines()).
std::vector<std::u32string_view> splitLines(std::u32string_view text);

// The ASCII letters and digits of s lower-cased, sigma as "sig"
// (str.lower(), sigma replaced, then [^0-9a-z] removed).
std::string lowerLettersAndDigits(std::u32string_view s);

}  // namespace velkor::unicode
