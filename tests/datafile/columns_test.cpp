// The reader of column files through its public header: a table of files with
// the data file each gives (worked out field by field: every value
// right-aligned in 10 characters, with the decimals of its column's most
// precise value) or the refusal, word for word; the points against READ's
// reading of the data file written, bit for bit; the 500-point limit of the
// data file; and the kind of data, names, comments and lines.
#include "velkor/columns.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "velkor/data.h"
#include "velkor/fit.h"
#include "velkor/start.h"

namespace velkor {
namespace {

std::uint64_t bitsOf(double x) { return std::bit_cast<std::uint64_t>(x); }

ColumnFile read(const std::string& text, std::string_view name = "m.csv", bool comma = false,
                std::string_view columns = "", std::string_view title = "") {
  return readColumnText(text, {name, comma, columns, title});
}

// The head of a data file of the columns `names` (FORMAT `keywords`).
std::string head(const std::string& file, const std::string& names, const std::string& keywords) {
  return "TITLE  converted from " + file + "\nCOM    columns " + names + ", written by velkor-data from " + file +
         "\nFORMAT " + keywords + "\n";
}

struct FileCase {
  const char* name;
  std::string text;
  bool comma;
  const char* columns;
  std::string expected;  // the data file, or the refusal's message
};

std::vector<FileCase> fileCases() {
  const std::string pv = head("m.csv", "P V", "PRESS VOLUME");
  return {
      // Separators: commas, semicolons, tabs, blanks and other white space.
      {"commas", "P,V\n1,70\n", false, "", pv + "       1.0      70.0\n"},
      {"semicolons", "P;V\n1;70\n", false, "", pv + "       1.0      70.0\n"},
      {"tabs and blanks", "P\t V\n 1 \t70\n", false, "", pv + "       1.0      70.0\n"},
      {"no-break and ideographic spaces", "P\xC2\xA0V\n1\xE3\x80\x80" "70\xE2\x80\x83\n", false, "",
       pv + "       1.0      70.0\n"},
      {"a zero-width space is no separator", "P V\n1\xE2\x80\x8B" "2 70\n", false, "",
       "m.csv, line 2: \"1\xE2\x80\x8B" "2\" is not a number (in \"1\xE2\x80\x8B" "2 70\")"},
      {"blanks around comma-separated fields", "P , V\n 1 , 70 \n", false, "", pv + "       1.0      70.0\n"},
      // Numbers: signs, points, exponents, leading zeros.
      {"signs and a point without decimals", "P,V\n+1.,70\n-.5,69\n", false, "",
       pv + "       1.0      70.0\n      -0.5      69.0\n"},
      {"leading zeros are dropped, trailing ones kept", "P,V\n007,0070.100\n", false, "",
       pv + "       7.0    70.100\n"},
      {"exponents", "P,V\n1.5E+2,7.0e1\n2e-3,.7e2\n", false, "", pv + "   150.000      70.0\n     0.002      70.0\n"},
      {"Unicode digits", "P,V\n\xD9\xA1,\xDB\xB7\xDB\xB0\n", false, "", pv + "       1.0      70.0\n"},
      {"decimal commas", "P;V\n0,5;70,25\n", true, "", pv + "       0.5     70.25\n"},
      {"decimal commas and tabs", "P\tV\n0,5\t70\n", true, "", pv + "       0.5      70.0\n"},
      // Names and their spellings; the columns in READ's order.
      {"spellings and units", "Volume [A^3],P (GPa),esd_V\n70,1,0.01\n", false, "",
       head("m.csv", "P V sigV", "PRESS VOLUME SIGV") + "       1.0      70.0      0.01\n"},
      {"names given for a file without a header", "1 8.08 0.001\n", false, "P,a,siga",
       head("m.csv", "P a siga", "PRESS LINEAR SIGL") + "       1.0      8.08     0.001\n"},
      // Line ends of other systems, and a byte-order mark.
      {"CR LF and a byte-order mark", "\xEF\xBB\xBFP,V\r\n1,70\r\n", false, "", pv + "       1.0      70.0\n"},
      {"old Mac line ends, no final one", "P,V\r1,70", false, "", pv + "       1.0      70.0\n"},
      // Refusals.
      {"not UTF-8", "P,V\n1,\xB5\n", false, "", "m.csv: cannot read the file: it is not UTF-8 text"},
      {"a sign alone", "P,V\n+,70\n", false, "", "m.csv, line 2: \"+\" is not a number (in \"+,70\")"},
      {"a point alone", "P,V\n1,.\n", false, "", "m.csv, line 2: \".\" is not a number (in \"1,.\")"},
      {"Fortran's exponent letter", "P,V\n1d2,70\n", false, "", "m.csv, line 2: \"1d2\" is not a number (in \"1d2,70\")"},
      {"a decimal comma without the option", "P\tV\n0,5\t70\n", false, "",
       "m.csv, line 2: \"0,5\" is not a number (in \"0,5\t70\"); for decimal commas use --decimal-comma"},
      {"a negative sigma", "P,sigP,V\n1,-1e-3,70\n", false, "",
       "m.csv, line 2: sigP = -1e-3 is negative (in \"1,-1e-3,70\")"},
      {"units in brackets are dropped, names and all", "P,esd(V)\n1,70\n", false, "",
       "m.csv, line 1: unknown column name \"esd(V)\" (names: P, sigP, V, sigV, T, sigT, a, siga)"},
      {"a negative zero sigma is not negative", "P,sigP,V\n1,-0,70\n", false, "",
       head("m.csv", "P sigP V", "PRESS SIGP VOLUME") + "       1.0      -0.0      70.0\n"},
      {"values that add up to nearly 0", "P,V\n-70.0000001,70\n", false, "",
       "m.csv, line 2: the values add up to 0, and VELKOR would skip the line as empty (in \"-70.0000001,70\")"},
      {"too wide after its exponent", "P,V\n1,1.5e9\n", false, "",
       "m.csv, line 2: V = 1500000000 does not fit in a field of 10 characters"},
      {"a tiny value shown as written when its digits fill a screen", "P,V\n1e-2000,70\n", false, "",
       "m.csv, line 2: P = 1e-2000 does not fit in a field of 10 characters"},
      {"an exponent beyond any double", "P,V\n1,1e99999999999999999999\n", false, "",
       "m.csv, line 2: \"1e99999999999999999999\" is too large (in \"1,1e99999999999999999999\")"},
  };
}

TEST(ColumnFiles, DataFilesAndRefusals) {
  for (const FileCase& c : fileCases()) {
    const ColumnFile f = read(c.text, "m.csv", c.comma, c.columns);
    if (f.refusal) {
      EXPECT_EQ(f.refusal->message, c.expected) << c.name;
    } else {
      EXPECT_EQ(f.dataFile, c.expected) << c.name;
    }
  }
}

// The points are READ's reading of the data file written, bit for bit, and
// so is a fit of them.
TEST(ColumnFiles, ThePointsAreThoseReadLoads) {
  for (const FileCase& c : fileCases()) {
    const ColumnFile f = read(c.text, "m.csv", c.comma, c.columns);
    if (f.refusal) continue;
    const DataFile d = readDataText(f.dataFile);
    ASSERT_EQ(d.error, DataFileError::kNone) << c.name;
    ASSERT_EQ(f.points.size(), d.points.size()) << c.name;
    EXPECT_EQ(f.linear, d.linear) << c.name;
    EXPECT_EQ(f.hasTemperatures, d.hasTemperatures) << c.name;
    EXPECT_EQ(f.sigmaPresent, d.sigmaPresent) << c.name;
    for (std::size_t i = 0; i < d.points.size(); ++i) {
      const DataPoint &a = f.points[i], &b = d.points[i];
      for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(bitsOf(a.read[k]), bitsOf(b.read[k])) << c.name << " point " << i;
      for (auto [x, y] : {std::pair{a.pressure, b.pressure}, {a.volume, b.volume}, {a.temperature, b.temperature},
                          {a.sigmaP, b.sigmaP}, {a.sigmaT, b.sigmaT}, {a.sigmaV, b.sigmaV}}) {
        EXPECT_EQ(bitsOf(x), bitsOf(y)) << c.name << " point " << i;
      }
    }
  }
}

TEST(ColumnFiles, AFitOfThePointsIsAFitOfTheDataFile) {
  // Cell edges with their sigmas: the volumes are the cubes READ forms.
  std::string text = "P (GPa),sigP,a (A),siga\n";
  for (int i = 0; i < 12; ++i) {
    text += std::to_string(i) + ".25,0.01," + std::to_string(8.08 - 0.012 * i).substr(0, 7) + ",0.0003\n";
  }
  const ColumnFile f = read(text);
  ASSERT_FALSE(f.refusal) << f.refusal->message;
  const DataFile d = readDataText(f.dataFile);
  ASSERT_EQ(d.error, DataFileError::kNone);
  Eos shape;
  shape.linear = true;
  auto problemOf = [&](std::span<const DataPoint> points) {
    FitProblem p;
    p.data = points;
    p.start = startingEos(points, shape);
    p.refine = {true, true, true, false, false, false, false};
    p.sigmaInWeights = {true, false, true};
    return p;
  };
  const FitResult a = fit(problemOf(f.points)), b = fit(problemOf(d.points));
  ASSERT_TRUE(a.completed());
  for (int i = 0; i < kParamCount; ++i) EXPECT_EQ(bitsOf(a.eos.params[i]), bitsOf(b.eos.params[i])) << i;
  for (int i = 0; i < kParamCount; ++i) {
    for (int j = 0; j < kParamCount; ++j) EXPECT_EQ(bitsOf(a.covariance[i][j]), bitsOf(b.covariance[i][j]));
  }
}

TEST(ColumnFiles, TheDataFileHoldsAtMost500Points) {
  std::string text = "P,V\n";
  for (int i = 1; i <= 501; ++i) text += std::to_string(i) + ",70\n";
  const ColumnFile f = read(text);
  ASSERT_FALSE(f.refusal);
  EXPECT_EQ(f.points.size(), 501u);  // read all the same
  EXPECT_TRUE(f.dataFile.empty());
  ASSERT_TRUE(f.dataFileRefusal);
  EXPECT_EQ(f.dataFileRefusal->message, "m.csv, line 502: more than 500 data points; VELKOR reads at most 500");
  EXPECT_EQ(f.dataFileRefusal->line, 502);
  // A fault of a line beyond the 500th is the file's own refusal.
  const ColumnFile bad = read(text + "502,-70\n");
  ASSERT_TRUE(bad.refusal);
  EXPECT_EQ(bad.refusal->message, "m.csv, line 503: V = -70 is not above 0 (in \"502,-70\")");
  // 500 points make a file.
  std::string five = "P,V\n";
  for (int i = 1; i <= 500; ++i) five += std::to_string(i) + ",70\n";
  const ColumnFile ok = read(five);
  EXPECT_FALSE(ok.dataFileRefusal);
  EXPECT_EQ(readDataText(ok.dataFile).points.size(), 500u);
}

TEST(ColumnFiles, WhatIsReadBesideThePoints) {
  const ColumnFile f = read("# Fe\xE2\x82\x82O\xE2\x82\x83, run 3\n#\n\nT,sigT, a ,P\n# after the header: dropped\n"
                            "300,1,8.08,1\n\n310,1,8.07,2 # a comment\n",
                            "runs/fe2o3.txt", false, "", "Hematite \xC3\xA0 300 K");
  ASSERT_FALSE(f.refusal) << f.refusal->message;
  EXPECT_EQ(f.keywords, (std::vector<std::string>{"PRESS", "TEMP", "SIGT", "LINEAR"}));
  EXPECT_EQ(f.names, (std::vector<std::string>{"P", "T", "sigT", "a"}));
  EXPECT_EQ(f.comments, (std::vector<std::string>{"Fe\xE2\x82\x82O\xE2\x82\x83, run 3"}));
  EXPECT_EQ(f.lines, (std::vector<int>{6, 8}));
  EXPECT_TRUE(f.linear);
  EXPECT_TRUE(f.hasTemperatures);
  EXPECT_EQ(f.sigmaPresent, (std::array<bool, 3>{false, true, false}));
  // The title and the comment in ASCII, the file's base name in the COM line.
  EXPECT_EQ(f.dataFile,
            "TITLE  Hematite ? 300 K\nCOM    Fe?O?, run 3\nCOM    columns P T sigT a, written by velkor-data from "
            "fe2o3.txt\nFORMAT PRESS TEMP SIGT LINEAR\n"
            "       1.0     300.0       1.0      8.08\n       2.0     310.0       1.0      8.07\n");
}

struct PlaceCase {
  const char* name;
  std::string text;
  const char* columns;
  ColumnPlace place;
  int line;
  const char* reason;
};

TEST(ColumnFiles, EachRefusalSaysWhereItIs) {
  const PlaceCase cases[] = {
      {"a line", "P,V\n1,x\n", "", ColumnPlace::kLine, 2, "\"x\" is not a number (in \"1,x\")"},
      {"the names given", "1 70\n", "P,W", ColumnPlace::kColumnsOption, 0,
       "unknown column name \"W\" (names: P, sigP, V, sigV, T, sigT, a, siga)"},
      {"the file", "P,V\n", "", ColumnPlace::kFile, 0, "no data lines"},
  };
  for (const PlaceCase& c : cases) {
    const ColumnFile f = read(c.text, "m.csv", false, c.columns);
    ASSERT_TRUE(f.refusal) << c.name;
    EXPECT_EQ(f.refusal->place, c.place) << c.name;
    EXPECT_EQ(f.refusal->line, c.line) << c.name;
    EXPECT_EQ(f.refusal->reason, c.reason) << c.name;
    EXPECT_TRUE(f.points.empty() && f.dataFile.empty()) << c.name;
  }
}

TEST(ColumnFiles, TheTextOfAFile) {
  EXPECT_EQ(columnFileText("\xEF\xBB\xBFP,V"), "P,V");
  EXPECT_EQ(columnFileText("\xEF\xBB\xBF\xEF\xBB\xBFP"), "\xEF\xBB\xBFP");  // one mark is dropped
  EXPECT_FALSE(columnFileText("P\xFF"));
  EXPECT_EQ(notTextRefusal("x.csv").message, "x.csv: cannot read the file: it is not UTF-8 text");
}

}  // namespace
}  // namespace velkor
