// Reading answers and data lines from fixed fields. A line is cut into fields
// from its start; a line shorter than the fields reads as if filled with blanks
// and the rest of a longer line is ignored. Numeric fields (Iw, Fw.d) ignore
// blanks and tabs, end early at a comma, and read a field of blanks as zero.
// Text fields (Aw) take w characters as they stand, commas and tabs included.
//
// Numeric syntax, exactly: optional sign, digits with an optional decimal point
// (at least one digit), optional exponent of E, e, D or d with an optional sign
// and at least one digit. With no point written the last d digits are decimals
// (12345 in F10.3 is 12.345); the exponent still applies. A value that
// overflows a double fails; one that underflows reads as zero or a denormal.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace velkor {

// The fields of a console answer: a real reads with F10.0, an integer with I5.
inline constexpr int kRealWidth = 10;
inline constexpr int kIntegerWidth = 5;

// A text answer of exactly W characters (an Aw field), blank-padded.
template <std::size_t W>
struct FixedText {
  std::array<char, W> chars{};
  std::string_view view() const { return {chars.data(), W}; }
  // The text without leading and trailing blanks.
  std::string_view trimmed() const {
    std::string_view v = view();
    const auto first = v.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = v.find_last_not_of(' ');
    return v.substr(first, last - first + 1);
  }
};

// Walks the fields of one line from left to right.
class FieldReader {
 public:
  explicit FieldReader(std::string_view line) : line_(line) {}
  // Fw.d: the value, or nullopt when the field is not a number.
  std::optional<double> real(int width, int decimals);
  // Iw: the value, or nullopt when the field is not an integer.
  std::optional<long> integer(int width);
  // Aw: w characters, blank-padded past the end of the line.
  template <std::size_t W>
  FixedText<W> text() {
    FixedText<W> t;
    t.chars.fill(' ');
    for (std::size_t k = 0; k < W && pos_ + k < line_.size(); ++k) t.chars[k] = line_[pos_ + k];
    pos_ = pos_ + W < line_.size() ? pos_ + W : line_.size();
    return t;
  }

 private:
  std::string_view numericField(int width);
  std::string_view line_;
  std::size_t pos_ = 0;
};

// Parses the characters of one numeric field (blanks and tabs already allowed).
std::optional<double> parseRealField(std::string_view field, int decimals);
std::optional<long> parseIntegerField(std::string_view field);

// Reads out.size() fields of Fw.d from the start of the line; false when one fails.
bool readReals(std::string_view line, std::span<double> out, int width, int decimals);

// True when the line holds nothing but blanks (or nothing at all).
bool isBlankLine(std::string_view line);

}  // namespace velkor
