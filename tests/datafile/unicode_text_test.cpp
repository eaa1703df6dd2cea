// The text rules of column files: UTF-8, white space, line ends, digits and
// the lower-casing of column names, each as Python's str has it. The expected
// values are Python 3.11's (str.split, str.strip, str.splitlines, re's \d,
// str.lower), worked out case by case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile/unicode_text.h"

namespace velkor::unicode {
namespace {

std::vector<std::string> utf8(const std::vector<std::u32string_view>& parts) {
  std::vector<std::string> out;
  for (auto p : parts) out.push_back(encodeUtf8(p));
  return out;
}

std::u32string text(std::string_view bytes) { return decodeUtf8(bytes).value(); }

// ---------------------------------------------------------------- UTF-8

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool valid;
};

const Utf8Case kUtf8Cases[] = {
    {"ASCII", "P,V", true},
    {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
    {"the largest code point", "\xF4\x8F\xBF\xBF", true},
    {"a Latin-1 byte", "\xB5", false},
    {"an overlong slash", "\xC0\xAF", false},
    {"an overlong three-byte form", "\xE0\x80\xAF", false},
    {"a surrogate", "\xED\xA0\x80", false},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
    {"a cut sequence", "\xE2\x82", false},
    {"a lone continuation byte", "\x80", false},
    {"F5 and above", "\xF5\x80\x80\x80", false},
};

TEST(Utf8, StrictAsPythonsCodec) {
  for (const Utf8Case& c : kUtf8Cases) {
    const auto decoded = decodeUtf8(c.bytes);
    EXPECT_EQ(decoded.has_value(), c.valid) << c.name;
    if (decoded) {
      EXPECT_EQ(encodeUtf8(*decoded), c.bytes) << c.name;
    }
  }
  EXPECT_EQ(text("\xC3\xA9"), U"\u00E9");
  EXPECT_EQ(text("\xF0\x9F\x98\x80"), U"\U0001F600");
}

// ---------------------------------------------------------- white space

TEST(WhiteSpace, IsWhatStrIsspaceAccepts) {
  for (char32_t c : {U'\t', U'\n', U'\v', U'\f', U'\r', U'\x1C', U'\x1F', U' ', U'\x85', U'\xA0', U'\u1680',
                     U'\u2000', U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
    EXPECT_TRUE(isWhiteSpace(c)) << static_cast<unsigned>(c);
  }
  // The zero-width space, the byte-order mark, the Mongolian vowel separator
  // (white space before Unicode 6.3) and the letters are not.
  for (char32_t c : {U'\u200B', U'\uFEFF', U'\u180E', U'a', U'0', U'\x1B', U'\x7F', U'\u2060'}) {
    EXPECT_FALSE(isWhiteSpace(c)) << static_cast<unsigned>(c);
  }
}

struct SplitCase {
  const char* in;
  std::vector<std::string> split;  // str.split()
  const char* stripped;            // str.strip()
};

const SplitCase kSplitCases[] = {
    {"  1  2\t3 ", {"1", "2", "3"}, "1  2\t3"},
    {"1\xC2\xA0" "70", {"1", "70"}, "1\xC2\xA0" "70"},                         // no-break space
    {"\xE3\x80\x80P\xE2\x80\x83V\xE3\x80\x80", {"P", "V"}, "P\xE2\x80\x83V"},  // ideographic, em space
    {"1\x1F" "2", {"1", "2"}, "1\x1F" "2"},                                    // unit separator
    {"1\xE2\x80\x8B" "2", {"1\xE2\x80\x8B" "2"}, "1\xE2\x80\x8B" "2"},         // zero-width space: a character
    {"", {}, ""},
    {" \t ", {}, ""},
};

TEST(WhiteSpace, SplitAndStripAsStr) {
  for (const SplitCase& c : kSplitCases) {
    const std::u32string s = text(c.in);
    EXPECT_EQ(utf8(splitOnSpace(s)), c.split) << c.in;
    EXPECT_EQ(encodeUtf8(strip(s)), c.stripped) << c.in;
  }
}

TEST(WhiteSpace, SplitOnASeparatorKeepsEmptyParts) {
  EXPECT_EQ(utf8(splitOn(U"P,,V,", U',')), (std::vector<std::string>{"P", "", "V", ""}));
  EXPECT_EQ(utf8(splitOn(U"", U',')), (std::vector<std::string>{""}));
}

// ------------------------------------------------------------ line ends

struct LinesCase {
  const char* in;
  std::vector<std::string> lines;
};

const LinesCase kLinesCases[] = {
    {"a\nb\n", {"a", "b"}},
    {"a\r\nb", {"a", "b"}},
    {"a\rb\r", {"a", "b"}},
    {"a\r\r\nb", {"a", "", "b"}},
    {"a\n\nb", {"a", "", "b"}},
    {"a\vb\fc\x1C" "d\x1D" "e\x1E" "f", {"a", "b", "c", "d", "e", "f"}},
    {"a\xC2\x85" "b\xE2\x80\xA8" "c\xE2\x80\xA9" "d", {"a", "b", "c", "d"}},  // NEL, U+2028, U+2029
    {"a\x1F" "b", {"a\x1F" "b"}},                                          // white space, no line end
    {"", {}},
    {"\n", {""}},
};

TEST(LineEnds, SplitAsStrSplitlines) {
  for (const LinesCase& c : kLinesCases) EXPECT_EQ(utf8(splitLines(text(c.in))), c.lines) << c.in;
}

// --------------------------------------------------------------- digits

TEST(Digits, EveryRunOfTenFromAUnicodeZero) {
  struct DigitCase {
    char32_t c;
    int value;
  };
  for (const DigitCase d : {DigitCase{U'0', 0}, {U'9', 9}, {U'\u0660', 0}, {U'\u0669', 9}, {U'\u06F5', 5},
                            {U'\u0966', 0}, {U'\uFF11', 1}, {U'\U0001D7CE', 0}, {U'\U0001D7FF', 9},
                            {U'\U0001FBF9', 9}}) {
    EXPECT_EQ(digitValue(d.c), d.value) << static_cast<unsigned>(d.c);
  }
  // Not decimal digits: superscripts, Roman numerals, vulgar fractions, CJK
  // numerals, the letter O, the characters around the ASCII digits.
  for (char32_t c : {U'\u00B2', U'\u2167', U'\u00BD', U'\u4E00', U'O', U'/', U':', U'\u065F', U'\u066A'}) {
    EXPECT_EQ(digitValue(c), -1) << static_cast<unsigned>(c);
  }
}

// ----------------------------------------------------------- lower case

struct LowerCase {
  const char* in;
  const char* letters;  // str.lower(), 'σ' as "sig", then [^0-9a-z] removed
};

const LowerCase kLowerCases[] = {
    {"Sig_P2", "sigp2"},
    {"\xCF\x83V", "sigv"},               // σV
    {"\xCE\xA3V", "sigv"},               // ΣV: nothing cased before it
    {"V\xCE\xA3", "v"},                  // VΣ: final sigma, no letter kept
    {"V\xCE\xA3V", "vsigv"},             // a cased letter after it: not final
    {"V'\xCE\xA3", "v"},                 // the apostrophe is case-ignorable: still final
    {"V \xCE\xA3", "vsig"},              // a blank is neither: not final
    {"\xCE\xA3\xCE\xA3", "sig"},         // ΣΣ: the second is final
    {"\xC4\xB0", "i"},                   // capital I with dot: i and a combining dot
    {"\xE2\x84\xAA", "k"},               // the Kelvin sign
    {"\xC3\x89", ""},                    // É: é is not ASCII
    {"\xEF\xBC\xB0", ""},                // fullwidth P: fullwidth p
    {"\xCF\x82", ""},                    // ς given: no letter
};

TEST(LowerCase, AsStrLowerWithTheFinalSigma) {
  for (const LowerCase& c : kLowerCases) EXPECT_EQ(lowerLettersAndDigits(text(c.in)), c.letters) << c.in;
}

TEST(LowerCase, CasedAndCaseIgnorableClasses) {
  for (char32_t c : {U'A', U'z', U'\u00DF', U'\u03A3', U'\u0410', U'\u1E9E'}) EXPECT_TRUE(isCased(c));
  for (char32_t c : {U' ', U'1', U'\u4E00', U'\'', U'\u0301'}) EXPECT_FALSE(isCased(c));
  for (char32_t c : {U'\'', U'.', U':', U'^', U'\u0301', U'\u00AD', U'\u02B0'}) EXPECT_TRUE(isCaseIgnorable(c));
  for (char32_t c : {U'A', U' ', U'1', U',', U'_'}) EXPECT_FALSE(isCaseIgnorable(c));
}

}  // namespace
}  // namespace velkor::unicode
