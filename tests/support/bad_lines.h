// The table of bad lines: answers no question expects (bytes that are no
// text, numbers that are no numbers or no doubles, huge lines, lone signs and
// separators). Each comes with what a numeric answer field (F10.0) reads from
// it: nullopt where the field cannot be read, so the question is asked again,
// and otherwise the value, which the question then uses. The values follow the
// reading rules: blanks, tabs and an empty field read 0, a comma ends the
// field, a trailing carriage return is dropped, only the first ten characters
// count, an overflow fails and an underflow reads 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velkor::testing {

struct BadLine {
  const char* what;
  std::string text;
  std::optional<double> asReal;  // what F10.0 reads; nullopt: unreadable
};

inline const std::vector<BadLine>& badLines() {
  // A name that can be created comes first: the table commands take it as the file name.
  static const std::vector<BadLine> lines = {
      {"letters", "abc", std::nullopt},
      {"beyond a double, small e", "1e999", std::nullopt},
      {"control and high bytes", "\x01\x02\x1b[2J\x7f\x80\xfe\xff", std::nullopt},
      {"UTF-8 text", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac", std::nullopt},
      {"NUL", std::string(1, '\0'), std::nullopt},
      {"two NULs", std::string(2, '\0'), std::nullopt},
      {"NUL inside a number", std::string("1\0" "5", 3), std::nullopt},
      {"high bytes", "\x80\xff", std::nullopt},
      {"a megabyte of letters", std::string(1u << 20, 'Q'), std::nullopt},
      {"a megabyte of digits", std::string(1u << 20, '9'), 9999999999.0},
      {"64 KiB of digits", std::string(1u << 16, '9'), 9999999999.0},
      {"the letter x", "x", std::nullopt},
      {"lone comma", ",", 0.0},
      {"four commas", ",,,,", 0.0},
      {"commas", ",,,,,,,,,,,,", 0.0},
      {"plus", "+", std::nullopt},
      {"minus", "-", std::nullopt},
      {"two signs", "+-1", std::nullopt},
      {"point", ".", std::nullopt},
      {"exponent without digits", "1E", std::nullopt},
      {"exponent sign without digits", "2.5d-", std::nullopt},
      {"exponent alone", "E5", std::nullopt},
      {"sign inside", "1.0+3", std::nullopt},
      {"NaN", "NaN", std::nullopt},
      {"infinity", "-Infinity", std::nullopt},
      {"beyond a double", "1E999", std::nullopt},
      {"below a double", "1E-999,-1E-320", 0.0},
      {"largest pair", "1E308,1E308", 1e308},
      {"large negative", "-1e300", -1e300},
      {"tab", "\t", 0.0},
      {"tabs around a digit", "\t7\t,\t", 7.0},
      {"carriage return", "\r", 0.0},
      {"carriage returns", "y\r\r", std::nullopt},
      {"empty", "", 0.0},
      {"blanks", "                                        ", 0.0},
      {"two blanks", "  ", 0.0},
      {"zero", "0", 0.0},
      {"minus zero", "-0,-0", -0.0},
      {"folder names", "..", std::nullopt},
  };
  return lines;
}

// The bad lines, one per line, as console input.
inline std::string allBadLines() {
  std::string text;
  for (const BadLine& bad : badLines()) text += bad.text + "\n";
  return text;
}

}  // namespace velkor::testing
