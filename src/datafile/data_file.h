// The data file format: comment lines, one column line, data lines.
//
// Header lines count with their first 60 characters only, and upper and lower
// case are the same in them. A line holding "TITLE" or "COM" is a comment; the
// first other line is the column line and must hold "FORMAT". The column line
// names the quantities by keywords, of which the first four letters are looked
// for, each at its first occurrence; a quantity's field in the data lines is the
// rank of its keyword from the left. Data lines are fields of 10 characters
// (F10.3: a number written without a point has three implied decimals), and
// nothing beyond the sixth field is ever read, so a line is kept only up to its
// 60th character however long it is.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

namespace velkor {

inline constexpr std::size_t kFileLineKept = 60;   // characters of a line that can matter
inline constexpr int kDataFieldWidth = 10;          // data fields are F10.3
inline constexpr int kDataFieldDecimals = 3;

// Reads a file line by line, keeping at most the first 60 characters of each
// line and dropping a carriage return at its end. Memory stays bounded whatever
// the length of the lines; the last line counts even without a line end.
// When the system refuses to read on (an I/O error), the line being read is
// returned as failed() and the file ends there.
class LineReader {
 public:
  explicit LineReader(std::streambuf* in) : in_(in) {}
  // The next line into `line`; false at the end of the file.
  bool next(std::string& line);
  // True when the last line returned could not be read.
  bool failed() const { return failed_; }

 private:
  bool readLine(std::string& line);
  std::streambuf* in_;
  bool failed_ = false;
};

// The eight column keywords, in this order, with the letters looked for and
// the six-character names of the layout echo.
enum Keyword : int { kWordPress = 0, kWordTemp, kWordVolume, kWordSigP, kWordSigT, kWordSigV, kWordLinear, kWordSigL, kKeywordCount };

struct ColumnKeywords {
  std::array<int, kKeywordCount> rank{};  // 1-based rank from the left; 0 when absent
  int count = 0;                          // keywords found
};

// Where each data-set column stands in a data line.
struct ColumnMap {
  std::array<int, 6> field{};  // 1-based field of each DataColumn; 0 when the file has none
  int fieldCount = 0;          // values read per data line
  bool linear = false;         // cell edges in place of volumes
};

// The first 60 characters of a header line, letters a to z made upper case.
std::string headerText(std::string_view line);
bool isCommentLine(std::string_view header);
bool isColumnLine(std::string_view header);
ColumnKeywords rankKeywords(std::string_view header);
// A column line whose keywords leave a data-set column with two fields, or one
// with a sigma but no value (VOLUME with LINEAR, SIGV with LINEAR, SIGL without
// LINEAR) cannot be read into the data set and is refused.
bool columnsConsistent(const ColumnKeywords& k);
// The echo of the layout: six blanks, then each keyword's name and a comma in
// rank order, blank-padded so that the echo field of 50 characters is filled.
std::string layoutEcho(const ColumnKeywords& k);
ColumnMap mapColumns(const ColumnKeywords& k);

// The first n values of a data line; false when one of them is not a number.
bool readDataValues(std::string_view line, std::span<double> values);

// A data line whose values add up to less than 1e-6 in magnitude (summed in
// the order of its fields) is skipped, as an empty line or a line of zeros.
bool isSkippedDataLine(std::span<const double> values);

}  // namespace velkor
