/*
 * Turns UTF-8 bytes into code points and back, and offers the text operations a column reader
 * needs on them: stripping, splitting and reducing names to plain keys. Characters are classified
 * by binary search in constant tables, which therefore have to be in ascending order. Text is
 * decoded first and then cut by the strip and split functions, which return views into their
 * argument, so the decoded string must outlive the pieces. There is no shared mutable state, and
 * the functions can be called in any order.
 */
#include "datafile/unicode_text.h"

#include <algorithm>

#include "datafile/unicode_tables.h"

namespace velkor::unicode {

namespace {

constexpr char32_t kCarriageReturn = 0x0D;
constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kCapitalIWithDot = 0x0130;  // lower case: i and a combining dot
constexpr char32_t kKelvinSign = 0x212A;       // lower case: k

// Needs ranges in ascending order that do not overlap. With 10-20 and 30-40, the value 25 lands on
// 30-40, whose start lies above it, so the answer is false.
template <std::size_t N>
bool inRanges(const std::array<Range, N>& ranges, char32_t c) {
  // The first range that does not end before c.
  const auto it = std::lower_bound(ranges.begin(), ranges.end(), c,
                                   [](const Range& r, char32_t x) { return r.last < x; });
  return it != ranges.end() && it->first <= c;
}

// The final-sigma rule for the capital sigma at s[at]: a cased code point
// before it and none after it, case-ignorable ones stepped over either way.
bool isFinalSigma(std::u32string_view s, std::size_t at) {
  std::size_t before = at;
  while (before > 0 && isCaseIgnorable(s[before - 1])) --before;
  // A sigma with no cased letter before it, as at the start of a word, is not final.
  if (before == 0 || !isCased(s[before - 1])) return false;
  std::size_t after = at + 1;
  while (after < s.size() && isCaseIgnorable(s[after])) ++after;
  return after == s.size() || !isCased(s[after]);
}

}  // namespace

// Strict: the first malformed sequence refuses the whole text, and nothing is replaced or skipped.
std::optional<std::u32string> decodeUtf8(std::string_view bytes) {
  std::u32string out;
  // A code point takes at least one byte, so this is enough room for the result.
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    // The length of the sequence, and the bounds of its second byte that
    // exclude overlong forms, surrogates and values beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t value = 0;
    // Lead bytes C0 and C1 are left out because they could only begin overlong forms of values
    // below 0x80.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      value = b0 & 0x0F;
      if (b0 == 0xE0) low = 0xA0;
      if (b0 == 0xED) high = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      value = b0 & 0x07;
      if (b0 == 0xF0) low = 0x90;
      if (b0 == 0xF4) high = 0x8F;
    } else {
      // A continuation byte without a lead byte, or a byte that cannot occur in UTF-8.
      return std::nullopt;
    }
    // The sequence is cut off by the end of the text; testing here keeps the loop below inside
    // `bytes`.
    if (i + length > bytes.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      const unsigned char lo = k == 1 ? low : 0x80;
      const unsigned char hi = k == 1 ? high : 0xBF;
      if (b < lo || b > hi) return std::nullopt;
      // Each further byte adds six bits: E2 84 AA goes from 0x2 to 0x84 to 0x212A.
      value = (value << 6) | (b & 0x3F);
    }
    out.push_back(value);
    i += length;
  }
  return out;
}

// The length is chosen by the size of the value alone, so the input must hold valid code points,
// as decodeUtf8 delivers them. U+00E5 becomes C3 A5.
std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool isWhiteSpace(char32_t c) { return std::binary_search(kWhiteSpace.begin(), kWhiteSpace.end(), c); }

bool isLineEnd(char32_t c) { return std::binary_search(kLineEnds.begin(), kLineEnds.end(), c); }

// The value 0 to 9 of a decimal digit in any script whose zero is in the table, or -1. For '5' the
// last zero is U+0030 and the difference 5; for ':' it is 10, so not a digit.
int digitValue(char32_t c) {
  // The last zero at or below c.
  const auto it = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), c);
  if (it == kDigitZeros.begin()) return -1;
  const char32_t zero = *(it - 1);
  return c - zero <= 9 ? static_cast<int>(c - zero) : -1;
}

bool isCaseIgnorable(char32_t c) { return inRanges(kCaseIgnorable, c); }

bool isCased(char32_t c) { return inRanges(kCased, c); }

std::u32string_view strip(std::u32string_view s) {
  std::size_t first = 0, last = s.size();
  while (first < last && isWhiteSpace(s[first])) ++first;
  while (last > first && isWhiteSpace(s[last - 1])) --last;
  return s.substr(first, last - first);
}

// Runs of white space count as one separator and those at the ends yield nothing, so no part is
// empty.
std::vector<std::u32string_view> splitOnSpace(std::u32string_view s) {
  std::vector<std::u32string_view> parts;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isWhiteSpace(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !isWhiteSpace(s[i])) ++i;
    if (i > start) parts.push_back(s.substr(start, i - start));
  }
  return parts;
}

// Unlike splitOnSpace this keeps empty parts: "1,,2" gives three, and an empty text gives one
// empty part.
std::vector<std::u32string_view> splitOn(std::u32string_view s, char32_t separator) {
  std::vector<std::u32string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(separator, start);
    if (at == std::u32string_view::npos) break;
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(s.substr(start));
  return parts;
}

// Blank lines are kept, so index + 1 is the line number. A line end at the very end of the text
// opens no further line.
std::vector<std::u32string_view> splitLines(std::u32string_view text) {
  std::vector<std::u32string_view> lines;
  std::size_t start = 0, i = 0;
  while (i < text.size()) {
    if (!isLineEnd(text[i])) {
      ++i;
      continue;
    }
    lines.push_back(text.substr(start, i - start));
    // A carriage return and line feed together are one line end; taken singly they would add an
    // empty line and shift the numbers after it.
    const bool crlf = text[i] == kCarriageReturn && i + 1 < text.size() && text[i + 1] == kLineFeed;
    i += crlf ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Characters outside the cases below are dropped, so "E_tot" becomes "etot".
std::string lowerLettersAndDigits(std::u32string_view s) {
  std::string out;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const char32_t c = s[k];
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c - 'A' + 'a'));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(static_cast<char>(c));
    } else if (c == kCapitalIWithDot) {
      out.push_back('i');
    } else if (c == kKelvinSign) {
      out.push_back('k');
    } else if (c == kSmallSigma || (c == kCapitalSigma && !isFinalSigma(s, k))) {
      out.append("sig");
    }
  }
  return out;
}

}  // namespace velkor::unicode
