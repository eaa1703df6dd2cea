// The pieces of the data file format: header lines, keyword ranks and the
// layout echo, data fields, and the bounded line reader.
#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/data_file.h"
#include "velkor/data.h"

namespace velkor {
namespace {

struct HeaderCase {
  const char* line;
  bool comment, column;
};

constexpr HeaderCase kHeaderCases[] = {
    {"TITLE anything", true, false},
    {"  some title here", true, false},  // "TITLE" anywhere, any case
    {"com", true, false},
    {"FORMAT PRESS VOLUME COMPRESSED", true, true},  // COM anywhere makes a comment
    {"format press volume", false, true},
    {"PRESS VOLUME", false, false},
    {"", false, false},
};

TEST(DataFileHeader, CommentAndColumnLines) {
  for (const HeaderCase& h : kHeaderCases) {
    const std::string header = headerText(h.line);
    EXPECT_EQ(isCommentLine(header), h.comment) << h.line;
    EXPECT_EQ(isColumnLine(header), h.column) << h.line;
  }
}

TEST(DataFileHeader, OnlySixtyCharactersCount) {
  const std::string line = std::string(57, ' ') + "TITLE" + " FORMAT";
  EXPECT_EQ(headerText(line).size(), 60u);
  EXPECT_FALSE(isCommentLine(headerText(line)));  // TITLE crosses the 60th character
  EXPECT_TRUE(isCommentLine(headerText(std::string(55, ' ') + "TITLE")));
}

struct ColumnCase {
  const char* line;
  std::array<int, 6> field;  // DataColumn order
  bool linear, consistent;
  const char* echo;  // the keywords of the echo, after its six blanks
};

const ColumnCase kColumnCases[] = {
    {"FORMAT PRESS SIGP VOLUME SIGV", {1, 0, 3, 2, 0, 4}, false, true, "PRESS ,SIGP  ,VOLUME,SIGV  ,"},
    {"FORMAT: volume,press", {2, 0, 1, 0, 0, 0}, false, true, "VOLUME,PRESS ,"},
    {"FORMAT PRESSURE TEMPERATURE VOLUME SIGT SIGP SIGV", {1, 2, 3, 5, 4, 6}, false, true,
     "PRESS ,TEMP  ,VOLUME,SIGT  ,SIGP  ,SIGV  ,"},
    {"FORMAT LINEAR SIGL PRESS", {3, 0, 1, 0, 0, 2}, true, true, "LINEAR,SIGL  ,PRESS ,"},
    {"FORMAT PRESS PRESS VOLUME", {1, 0, 2, 0, 0, 0}, false, true, "PRESS ,VOLUME,"},  // first occurrence only
    {"FORMAT PRESS VOLUME LINEAR", {}, true, false, ""},
    {"FORMAT PRESS LINEAR SIGV", {}, true, false, ""},
    {"FORMAT PRESS VOLUME SIGL", {}, false, false, ""},
    {"FORMAT", {0, 0, 0, 0, 0, 0}, false, true, ""},
};

TEST(DataFileColumns, RanksFromTheLeftAndTheEcho) {
  for (const ColumnCase& c : kColumnCases) {
    const ColumnKeywords k = rankKeywords(headerText(c.line));
    EXPECT_EQ(columnsConsistent(k), c.consistent) << c.line;
    if (!c.consistent) continue;
    const ColumnMap map = mapColumns(k);
    EXPECT_EQ(map.field, c.field) << c.line;
    EXPECT_EQ(map.linear, c.linear) << c.line;
    EXPECT_EQ(map.fieldCount, k.count) << c.line;
    std::string echo = "      " + std::string(c.echo);
    echo.resize(50, ' ');
    EXPECT_EQ(layoutEcho(k), echo) << c.line;
  }
}

TEST(DataFileColumns, TheEchoOfEightKeywordsIsLongerThanItsField) {
  const ColumnKeywords k = rankKeywords("FORMAT PRES TEMP VOLU SIGP SIGT SIGV LINE SIGL");
  EXPECT_EQ(k.count, 8);
  EXPECT_EQ(layoutEcho(k), "      PRESS ,TEMP  ,VOLUME,SIGP  ,SIGT  ,SIGV  ,LINEAR,SIGL  ,");
}

struct FieldCase {
  const char* line;
  int n;
  bool ok;
  std::array<double, 3> values;
};

const FieldCase kFieldCases[] = {
    {"    0.0001     0.000  112.9810", 3, true, {0.0001, 0.0, 112.981}},
    {"     12345         5    112981", 3, true, {12.345, 0.005, 112.981}},  // three implied decimals
    {"1.5,,300", 3, true, {1.5, 0.0, 0.3}},
    {"1.0", 3, true, {1.0, 0.0, 0.0}},
    {"       1e2     1.0D1", 2, true, {0.1, 10.0, 0.0}},  // 0.001 times 10^2
    {"    1.0000    abc   ", 2, false, {}},
    {"    1.0000   1.0E999", 2, false, {}},  // overflows a double
    {"    1.0000    4.1x00    3.0000", 1, true, {1.0, 0.0, 0.0}},  // unnamed fields are never read
};

TEST(DataFileFields, TenCharacterFieldsWithThreeImpliedDecimals) {
  for (const FieldCase& f : kFieldCases) {
    std::array<double, 3> values{};
    const bool ok = readDataValues(f.line, std::span<double>(values.data(), static_cast<std::size_t>(f.n)));
    EXPECT_EQ(ok, f.ok) << f.line;
    if (ok) {
      EXPECT_EQ(values, f.values) << f.line;
    }
  }
}

std::vector<std::string> linesOf(const std::string& text) {
  std::istringstream in(text);
  LineReader reader(in.rdbuf());
  std::vector<std::string> lines;
  std::string line;
  while (reader.next(line)) lines.push_back(line);
  return lines;
}

TEST(DataFileLines, LineEndsAndLongLines) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(linesOf(""), Lines{});
  EXPECT_EQ(linesOf("a\nb"), (Lines{"a", "b"}));  // the last line needs no line end
  EXPECT_EQ(linesOf("a\r\n\r\nb\r"), (Lines{"a", "", "b"}));
  EXPECT_EQ(linesOf("a\r\rb\n"), (Lines{"a\r\rb"}));  // only a final carriage return goes
  EXPECT_EQ(linesOf("\n\n"), (Lines{"", ""}));
  const std::string sixty(60, 'x');
  EXPECT_EQ(linesOf(sixty + "\r\n"), Lines{sixty});
  EXPECT_EQ(linesOf(sixty.substr(1) + "\r\n"), Lines{sixty.substr(1)});
  EXPECT_EQ(linesOf(sixty + std::string(1 << 20, 'y') + "\nz"), (Lines{sixty, "z"}));
}

// A file whose reading fails after `good` bytes, the way a file stream reports
// a failed read(2): by throwing from underflow.
class FailingFile : public std::streambuf {
 public:
  FailingFile(std::string text, std::size_t good) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + good);
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

TEST(DataFileLines, AReadErrorFailsTheLineBeingReadAndEndsTheFile) {
  // good: bytes readable before the error; lines: those returned whole before it.
  struct Case {
    std::size_t good;
    int lines;
  };
  const std::string text = "FORMAT PRESS VOLUME\n    1.0   99.0\n    2.0   98.0\n";
  for (const Case c : {Case{0, 0}, Case{5, 0}, Case{20, 1}, Case{30, 1}}) {
    FailingFile file(text, c.good);
    LineReader reader(&file);
    std::string line;
    int whole = 0;
    while (reader.next(line) && !reader.failed()) ++whole;
    EXPECT_EQ(whole, c.lines) << c.good;
    EXPECT_TRUE(reader.failed()) << c.good;
    EXPECT_FALSE(reader.next(line)) << c.good;  // nothing is read after the error
  }
}

}  // namespace
}  // namespace velkor
