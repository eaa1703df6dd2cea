// The reader of column files through its public header: a table of files with
// the data file each gives (worked out field by field: every value
// right-aligned in 10 characters, with the decimals of its column's most
// precise value) or the refusal, word for word; the points against READ's
// reading of the data file written, bit for bit; the 500-point limit of the
// data file; and the kind of data, names, comments and lines.
#include "velkor/columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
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
      for (int k = 0; k < 6; ++k) EXPECT_EQ(bitsOf(readValue(a, k)), bitsOf(readValue(b, k))) << c.name << " point " << i;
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
  ASSERT_EQ(a.covariance.n, b.covariance.n);
  for (int i = 0; i < a.covariance.n; ++i) {
    for (int j = 0; j < a.covariance.n; ++j) EXPECT_EQ(bitsOf(a.covariance(i, j)), bitsOf(b.covariance(i, j)));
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

// The advice a refusal calls for, apart from its fault, so that each door
// gives it in its own words: velkor-data's words end the reason.
struct AdviceCase {
  const char* name;
  std::string text;
  bool comma;
  const char* columns;
  ColumnAdvice advice;
  const char* fault;
  const char* words;  // velkor-data's words of the advice: the reason is the fault and these
};

TEST(ColumnFiles, TheAdviceOfARefusalApartFromItsFault) {
  const AdviceCase cases[] = {
      {"a decimal comma", "P\tV\n0,5\t70\n", false, "", ColumnAdvice::kDecimalComma,
       "\"0,5\" is not a number (in \"0,5\t70\")", "; for decimal commas use --decimal-comma"},
      {"data before a header", "1,70\n", false, "", ColumnAdvice::kHeader,
       "no header line names the columns before \"1,70\"", "; give one (such as \"P,sigP,V,sigV\") or use --columns"},
      {"an unknown name", "pressure_GPa,V\n1,70\n", false, "", ColumnAdvice::kNames,
       "unknown column name \"pressure_GPa\"", " (names: P, sigP, V, sigV, T, sigT, a, siga)"},
      {"an unknown name given", "1,70\n", false, "P,W", ColumnAdvice::kNames, "unknown column name \"W\"",
       " (names: P, sigP, V, sigV, T, sigT, a, siga)"},
      {"two names of one column", "P,p,V\n1,1,70\n", false, "", ColumnAdvice::kNames, "two columns mean P", ""},
      {"no pressure", "V\n70\n", false, "", ColumnAdvice::kNames, "no pressure column (P)", ""},
      {"a field that is no number", "P,V\n1,x\n", false, "", ColumnAdvice::kNone, "\"x\" is not a number (in \"1,x\")", ""},
      {"no data", "P,V\n", false, "", ColumnAdvice::kNone, "no data lines", ""},
  };
  for (const AdviceCase& c : cases) {
    const ColumnFile f = read(c.text, "m.csv", c.comma, c.columns);
    ASSERT_TRUE(f.refusal) << c.name;
    EXPECT_EQ(f.refusal->advice, c.advice) << c.name;
    EXPECT_EQ(f.refusal->fault, c.fault) << c.name;
    EXPECT_EQ(f.refusal->reason, std::string(c.fault) + c.words) << c.name;
  }
}

// Names given by hand in place of the file's header line: its first line with
// content, when that is not all numbers, is skipped; a file without a header
// reads as with the names given alone.
struct ReplacedCase {
  const char* name;
  std::string text;
  const char* columns;
  std::string expected;  // the data file, or the refusal's message
};

TEST(ColumnFiles, NamesGivenInPlaceOfTheHeader) {
  const std::string pv = head("m.csv", "P sigP V sigV", "PRESS SIGP VOLUME SIGV");
  const ReplacedCase cases[] = {
      {"a header no spelling matches", "pressure_GPa,dP,vol,dV\n1,0.01,70,0.02\n", "P,sigP,V,sigV",
       pv + "       1.0      0.01      70.0      0.02\n"},
      {"a header read well, renamed", "P,sigP,V,sigV\n1,0.01,70,0.02\n", "P,sigV,V,sigP",
       pv + "       1.0      0.02      70.0      0.01\n"},
      {"no header", "1,0.01,70,0.02\n", "P,sigP,V,sigV", pv + "       1.0      0.01      70.0      0.02\n"},
      {"a name line after data is data", "1,0.01,70,0.02\nP,sigP,V,sigV\n", "P,sigP,V,sigV",
       "m.csv, line 2: \"P\" is not a number (in \"P,sigP,V,sigV\")"},
      {"the names given are checked", "pressure,V\n1,70\n", "P,Q", "--columns: unknown column name \"Q\" "
                                                                  "(names: P, sigP, V, sigV, T, sigT, a, siga)"},
      {"the names given set the width", "pressure,V,x\n1,70\n", "P,V",
       head("m.csv", "P V", "PRESS VOLUME") + "       1.0      70.0\n"},
  };
  for (const ReplacedCase& c : cases) {
    ColumnOptions options{"m.csv", false, c.columns, ""};
    options.namesReplaceHeader = true;
    const ColumnFile f = readColumnText(c.text, options);
    EXPECT_EQ(f.refusal ? f.refusal->message : f.dataFile, c.expected) << c.name;
  }
  // Without namesReplaceHeader a file given names has no header line.
  EXPECT_EQ(read("pressure,V\n1,70\n", "m.csv", false, "P,V").refusal->message,
            "m.csv, line 1: \"pressure\" is not a number (in \"pressure,V\")");
}

// The unit each name gives: the text in its first brackets, else after its
// first slash; for the columns in the order written, of the file's header or
// of the names given.
TEST(ColumnFiles, TheUnitsTheNamesGive) {
  const ColumnFile f = read("V / A^3 ,sigP,P (GPa) [x],sigV [\xC3\x85\xC2\xB3]\n70,0.01,1,0.02\n");
  ASSERT_FALSE(f.refusal);
  EXPECT_EQ(f.names, (std::vector<std::string>{"P", "sigP", "V", "sigV"}));
  EXPECT_EQ(f.units, (std::vector<std::string>{"GPa", "", "A^3", "\xC3\x85\xC2\xB3"}));
  const ColumnFile given = read("1 70\n", "m.csv", false, "P(kbar), V");
  ASSERT_FALSE(given.refusal);
  EXPECT_EQ(given.units, (std::vector<std::string>{"kbar", ""}));
}

// The table of spellings is the reader's: a header of any spelling of a
// column reads as that column, and every column has its own name among its
// spellings.
TEST(ColumnFiles, EverySpellingListedIsRead) {
  const std::vector<ColumnName> names = columnNames();
  std::vector<std::string_view> listed;
  for (const ColumnName& c : names) listed.push_back(c.name);
  EXPECT_EQ(listed, (std::vector<std::string_view>{"P", "sigP", "T", "sigT", "V", "a", "sigV", "siga"}));
  for (const ColumnName& c : names) {
    std::string lower(c.name);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(std::find(c.spellings.begin(), c.spellings.end(), lower), c.spellings.end()) << c.name;
    for (const std::string_view spelling : c.spellings) {
      // With P (or V) beside it, so that the file has a pressure and a volume or an edge.
      const bool edge = c.name == "a" || c.name == "siga";
      std::string header = std::string(spelling);
      if (c.name != "P") header += ",P";
      if (c.name != "V" && !edge) header += ",V";
      if (edge && c.name != "a") header += ",a";
      const std::size_t columns = static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
      std::string row = "1";
      for (std::size_t k = 1; k < columns; ++k) row += ",1";
      const ColumnFile f = read(header + "\n" + row + "\n");
      ASSERT_FALSE(f.refusal) << spelling << ": " << f.refusal->message;
      EXPECT_NE(std::find(f.names.begin(), f.names.end(), std::string(c.name)), f.names.end()) << spelling;
    }
  }
}

// A long text of the file in a refusal is clipped to its first kQuotedLength
// characters (code points, not bytes), and the refusal says how long it was.
TEST(ColumnFiles, LongTextsAreClippedInRefusals) {
  std::string line = "1";
  for (int i = 0; i < 2999; ++i) line += ",\xCF\x83";  // ",σ" : 2 characters, 3 bytes
  const ColumnFile f = read("P,V\n" + line + "\n");
  ASSERT_TRUE(f.refusal);
  std::string shown = "1";
  while (shown.size() < 1 + 3 * 99) shown += ",\xCF\x83";
  shown += ",";  // the 200th character
  EXPECT_EQ(f.refusal->message, "m.csv, line 2: 3000 columns, but the header has 2: \"" + shown +
                                    "...\" (the first 200 of 5999 characters)");
  // A field alone: in a name, and as a value shown as written.
  const std::string digits(1200, '1');
  EXPECT_EQ(read("P,V\n1,0." + digits + "e-1200\n").refusal->message,
            "m.csv, line 2: V = 0." + digits.substr(0, 198) + "... (the first 200 of 1208 characters) does not fit "
            "in a field of 10 characters");
  const std::string tiny = "-0." + std::string(1197, '0') + "1";
  EXPECT_EQ(read("P,V\n1," + tiny + "\n").refusal->message,
            "m.csv, line 2: V = -0." + std::string(197, '0') + "... (the first 200 of 1201 characters) is not above 0 "
            "(in \"1,-0." + std::string(195, '0') + "...\" (the first 200 of 1203 characters))");
}

TEST(ColumnFiles, TheTextOfAFile) {
  EXPECT_EQ(columnFileText("\xEF\xBB\xBFP,V"), "P,V");
  EXPECT_EQ(columnFileText("\xEF\xBB\xBF\xEF\xBB\xBFP"), "\xEF\xBB\xBFP");  // one mark is dropped
  EXPECT_FALSE(columnFileText("P\xFF"));
  EXPECT_EQ(notTextRefusal("x.csv").message, "x.csv: cannot read the file: it is not UTF-8 text");
}

}  // namespace
}  // namespace velkor
