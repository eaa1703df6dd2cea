// The table of a comparison, rule by rule, on comparisons made by hand (rows
// whose results hold only what the table reads), and its three forms on a
// table made by hand: every expected cell and line is worked out from the
// rules (the decimals of each column, the exact binary value of each number,
// the layouts of the console's stop messages).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "velkor/compare.h"

namespace velkor {
namespace {

using Cells = std::vector<std::string>;

// The fit columns of isothermal data: family, order, n, four pairs of value
// and ESD, chi2w, max|dP|, runs P, AICc-min, end, message.
enum FitColumn {
  kFamily = 0, kOrder, kN, kV0Value, kV0Esd, kK0Value, kK0Esd, kKpValue, kKpEsd, kKppValue, kKppEsd,
  kChi2w, kMaxDp, kRunsP, kAiccMin, kEnd, kMessage,
};

CompareRow rowOf(const char* name, const char* family, int order) {
  CompareRow row;
  row.name = name;
  row.family = family;
  row.order = order;
  return row;
}

// A fit that converged in `cycles` cycles; the last table holds the values
// and ESDs (raw units) of the parameters shown, refined where `refined` says.
void converge(CompareRow& row, int cycles, const std::vector<int>& shown, const std::vector<int>& refined,
              const EosParams& values, const EosParams& esds) {
  FitResult& r = row.result;
  r.end = FitEnd::kConverged;
  r.cycles = cycles;
  for (int i : shown) r.shown[i] = true;
  for (int i : refined) r.refined[i] = true;
  r.n = static_cast<int>(refined.size());
  for (int i = 0; i < kParamCount; ++i) {
    r.tables[cycles - 1].rows[i].value = values[i];
    r.tables[cycles - 1].rows[i].esd = esds[i];
  }
  r.eos.params = values;
  row.end = "converged";
}

// A fit that stopped after `cycles` cycles with `values` (raw units) as the
// parameters of the last completed cycle.
void stop(CompareRow& row, FitEnd end, const char* words, int cycles, const std::vector<int>& shown,
          const std::vector<int>& refined, const EosParams& values) {
  FitResult& r = row.result;
  r.end = end;
  r.cycles = cycles;
  for (int i : shown) r.shown[i] = true;
  for (int i : refined) r.refined[i] = true;
  r.n = static_cast<int>(refined.size());
  r.eos.params = values;
  // Numbers the table must not show: a stopped fit has no statistics, and its
  // tables no final ESDs.
  r.statistics.weightedChiSquared = 1.5;
  r.statistics.maxDelta = 0.25;
  for (CycleTable& t : r.tables) {
    for (ParameterRow& p : t.rows) p.esd = 9.0;
  }
  row.end = words;
}

// An isothermal comparison: P-V data with sigma(P) and sigma(V) in the weights.
Comparison isothermal(std::vector<CompareRow> rows) {
  Comparison c;
  c.count = 16;
  c.isotherms = 1;
  c.sigmaInWeights = {true, false, true};
  c.rows = std::move(rows);
  return c;
}

TEST(CompareTable, AConvergedFitAsTheConsolesFinalTableShowsIt) {
  CompareRow bm3 = rowOf("BM3", "Birch-Murnaghan", 3);
  // K'' is shown as the value the third order implies, not refined.
  converge(bm3, 4, {kV0, kK0, kKp, kKpp}, {kV0, kK0, kKp}, {74.123456, 160.5, 4.25, -0.0265, 0, 0, 0},
           {0.012344, 1.25, 0.125, 0.0, 0, 0, 0});
  bm3.result.statistics.weightedChiSquared = 1.23457;  // binary 1.2345699999...: "1.2346"
  bm3.result.statistics.maxDelta = -0.0456;            // the magnitude
  bm3.runs.made = true;
  bm3.runs.p = 0.0123;
  bm3.deltaAicc = 0.0;
  const CompareTable t = compareTable(isothermal({bm3}), "pv.dat");
  ASSERT_EQ(t.fits.rows.size(), 1u);
  const Cells expected{"Birch-Murnaghan", "3", "3", "74.12346", "0.01234", "160.50000", "1.25000", "4.25000",
                       "0.12500", "-0.02650", "fixed", "1.2346", "0.046", "0.012", "0.00", "converged (4 cycles)", ""};
  EXPECT_EQ(t.fits.rows[0], expected);
}

TEST(CompareTable, HeadersAndColumnsOfEachKindOfData) {
  struct Case {
    bool linear, thermal;
    double tref;
    int isotherms;
    std::array<bool, 3> weights;
    Cells parameters;  // the headings after family, order, n
    const char* line;
  };
  const Case cases[] = {
      {false, false, 298.0, 1, {true, false, true},
       {"V0", "V0 esd", "K0", "K0 esd", "K'", "K' esd", "K''", "K'' esd"},
       "pv.dat: 16 data, P-V data; weights from sigma(P), sigma(V)"},
      {true, false, 298.0, 1, {true, false, true},
       {"a0", "a0 esd", "K0", "K0 esd", "K'", "K' esd", "K''", "K'' esd"},
       "pv.dat: 16 data, cell edges; weights from sigma(P), sigma(a)"},
      {false, true, 298.5, 3, {false, true, false},
       {"V0", "V0 esd", "K0", "K0 esd", "K'", "K' esd", "K''", "K'' esd", "alpha0*1e5", "alpha0*1e5 esd",
        "alpha1*1e8", "alpha1*1e8 esd", "dK/dT", "dK/dT esd"},
       "pv.dat: 16 data, P-V-T data, T(ref) = 298.5, 3 isotherms; weights from sigma(T)"},
      {false, true, 300.0, 2, {false, false, false},
       {"V0", "V0 esd", "K0", "K0 esd", "K'", "K' esd", "K''", "K'' esd", "alpha0*1e5", "alpha0*1e5 esd",
        "alpha1*1e8", "alpha1*1e8 esd", "dK/dT", "dK/dT esd"},
       "pv.dat: 16 data, P-V-T data, T(ref) = 300, 2 isotherms; unit weights"},
  };
  for (const Case& k : cases) {
    Comparison c = isothermal({});
    c.linear = k.linear;
    c.thermal = k.thermal;
    c.tref = k.tref;
    c.isotherms = k.isotherms;
    c.sigmaInWeights = k.weights;
    const CompareTable t = compareTable(c, "pv.dat");
    Cells header{"family", "order", "n"};
    header.insert(header.end(), k.parameters.begin(), k.parameters.end());
    for (const char* h : {"chi2w", "max|dP|", "runs P", "AICc-min", "end", "message"}) header.push_back(h);
    EXPECT_EQ(t.fits.header, header) << k.line;
    EXPECT_EQ(t.heading.lines, Cells{k.line});
    ASSERT_EQ(t.heading.rows.size(), 1u);
    EXPECT_EQ(t.heading.header, (Cells{"file", "data", "kind", "weights"}));
    // The row holds the words of the line between its separators.
    const Cells& row = t.heading.rows[0];
    EXPECT_EQ(row[0] + ": " + row[1] + " data, " + row[2] + "; " + row[3], k.line);
  }
}

TEST(CompareTable, MurnaghanAndVinetHaveNoOrderAndNoKpp) {
  CompareRow m = rowOf("M", "Murnaghan", 0);
  converge(m, 3, {kV0, kK0, kKp}, {kV0, kK0, kKp}, {74.5, 161.0, 4.5, 0, 0, 0, 0}, {0.01, 2.0, 0.25, 0, 0, 0, 0});
  m.deltaAicc = 4.725;  // binary 4.72499999...: "4.72"
  const CompareTable t = compareTable(isothermal({m}), "pv.dat");
  ASSERT_EQ(t.fits.rows.size(), 1u);
  const Cells& row = t.fits.rows[0];
  EXPECT_EQ(row[kOrder], "");
  EXPECT_EQ(row[kKpValue], "4.50000");
  EXPECT_EQ(row[kKpEsd], "0.25000");
  EXPECT_EQ(row[kKppValue], "");
  EXPECT_EQ(row[kKppEsd], "");
  EXPECT_EQ(row[kRunsP], "");  // the runs test not made
  EXPECT_EQ(row[kAiccMin], "4.72");
}

TEST(CompareTable, AStoppedFitShowsItsLastCycleWithoutEsdsAndItsMessageOnOneLine) {
  CompareRow bm4 = rowOf("BM4", "Birch-Murnaghan", 4);
  stop(bm4, FitEnd::kDiverged, "diverged", 2, {kV0, kK0, kKp, kKpp}, {kV0, kK0, kKp, kKpp},
       {75.5, 150.25, 5.5, -0.0375, 0, 0, 0});
  bm4.deltaAicc = NAN;
  CompareRow ns2 = rowOf("NS2", "Natural Strain", 2);
  // Stopped before cycle 1: the starting values, K' the 2 that order 2 implies.
  stop(ns2, FitEnd::kTooFewData, "too few data", 0, {kV0, kK0, kKp}, {kV0, kK0}, {74.0, 140.0, 2.0, 0, 0, 0, 0});
  ns2.deltaAicc = NAN;
  const CompareTable t = compareTable(isothermal({bm4, ns2}), "pv.dat");
  ASSERT_EQ(t.fits.rows.size(), 2u);
  // '/' ***** REFINEMENT DIVERGED IN CYCLE ',I2,': ...'/' ***** TRY OTHER STARTING VALUES'
  // with the cycle 2 in I2 (" 2"): the blanks of the field and the line end as one blank each.
  const Cells diverged{"Birch-Murnaghan", "4", "4", "75.50000", "", "150.25000", "", "5.50000", "", "-0.03750", "",
                       "", "", "", "", "diverged",
                       "***** REFINEMENT DIVERGED IN CYCLE 2: V0 OR K0 NOT POSITIVE OR NOT A NUMBER ***** TRY OTHER "
                       "STARTING VALUES"};
  EXPECT_EQ(t.fits.rows[0], diverged);
  const Cells tooFew{"Natural Strain", "2", "2", "74.00000", "", "140.00000", "", "2.00000", "fixed", "", "",
                     "", "", "", "", "too few data",
                     "***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS ***** LEAST-SQUARES CANNOT BE EXECUTED"};
  EXPECT_EQ(t.fits.rows[1], tooFew);
}

TEST(CompareTable, AStartThatIsNotValidMakesARowWithoutAFit) {
  CompareRow v = rowOf("V", "Vinet", 0);
  v.startValid = false;
  v.end = "start not valid";
  v.result.shown = {true, true, true, false, false, false, false};
  v.result.eos.params = {0.0, 150.0, 4.0, 0, 0, 0, 0};
  v.deltaAicc = NAN;
  const Cells expected{"Vinet", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "start not valid", ""};
  EXPECT_EQ(compareTable(isothermal({v}), "pv.dat").fits.rows.at(0), expected);
}

TEST(CompareTable, CellEdgesShowTheEdgeAndThermalParametersTheirDisplayUnits) {
  CompareRow bm3 = rowOf("BM3", "Birch-Murnaghan", 3);
  // V0 512 = 8^3 with sigma 1.92: the edge 8 with sigma 1.92 / (3 8^2) = 0.01.
  converge(bm3, 5, {kV0, kK0, kKp, kKpp, kAlpha0, kAlpha1, kDKdT}, {kV0, kK0, kKp, kAlpha0, kDKdT},
           {512.0, 160.0, 4.0, -0.025, 2.8e-5, 1.25e-8, -0.02}, {1.92, 1.0, 0.1, 0.0, 3.5e-7, 0.0, 0.0015});
  bm3.result.eos.linear = true;
  CompareRow bm2 = rowOf("BM2", "Birch-Murnaghan", 2);
  stop(bm2, FitEnd::kCholeskiError, "CHOLESKI error", 1, {kV0, kK0, kKp, kAlpha0, kAlpha1, kDKdT},
       {kV0, kK0, kAlpha0, kDKdT}, {343.0, 150.0, 4.0, 0.0, 3.0e-5, 0.0, -0.01});
  bm2.result.eos.linear = true;
  bm2.result.choleski = CholeskiStatus::kZeroDiagonal;
  Comparison c = isothermal({bm3, bm2});
  c.linear = true;
  c.thermal = true;
  const CompareTable t = compareTable(c, "edges.dat");
  ASSERT_EQ(t.fits.rows.size(), 2u);
  const Cells& shown = t.fits.rows[0];
  const Cells parameters(shown.begin() + 3, shown.begin() + 17);
  EXPECT_EQ(parameters, (Cells{"8.00000", "0.01000", "160.00000", "1.00000", "4.00000", "0.10000", "-0.02500",
                               "fixed", "2.80000", "0.03500", "1.25000", "", "-0.02000", "0.00150"}));
  // After a stop the edge of the last cycle's V0, 343 = 7^3.
  const Cells& stopped = t.fits.rows[1];
  EXPECT_EQ(Cells(stopped.begin() + 3, stopped.begin() + 17),
            (Cells{"7.00000", "", "150.00000", "", "4.00000", "fixed", "", "", "3.00000", "", "0.00000", "",
                   "-0.01000", ""}));
  EXPECT_EQ(stopped.back(), "ZERO DIAGONAL ELEMENT ****ERROR FROM SUBROUTINE CHOLESKI");
}

TEST(CompareTable, TestsWithTheirNumbersWhereMade) {
  Comparison c = isothermal({});
  OrderTest made;
  made.name = "BM2 -> BM3";
  made.added = "K'";
  made.status = TestStatus::kMade;
  made.f = 0.786123;
  made.df1 = 1;
  made.df2 = 13;
  made.p = 0.391234;
  made.closeness.made = true;
  made.closeness.distance = 1.234;
  made.closeness.tableDistance = 0.875;  // the table's ESDs not rescaled: a larger ESD
  made.verdict = "K' = 4 not rejected at 5 % (P = 0.39)";
  OrderTest tiny = made;
  tiny.name = "NS2 -> NS3";
  tiny.f = 112.5;
  tiny.p = 1.234567e-7;
  tiny.closeness.distance = -0.5;
  tiny.closeness.tableDistance = -0.5;
  tiny.verdict = "K' = 2 rejected at 5 % (P = 1.2e-07)";
  OrderTest notMade;
  notMade.name = "BM3 -> BM4";
  notMade.added = "K''";
  notMade.status = TestStatus::kNotMade;
  notMade.verdict = "not tested: BM4 too few data";
  OrderTest notNested = notMade;
  notNested.name = "BM2 -> BM4";
  notNested.added = "K' and K''";
  notNested.status = TestStatus::kNotNested;
  notNested.f = 2.0;
  notNested.df1 = 2;
  notNested.p = 0.2;
  notNested.verdict = "not tested: not nested";
  c.tests = {made, tiny, notMade, notNested};
  const TableSection s = compareTable(c, "pv.dat").tests;
  EXPECT_EQ(s.header, (Cells{"test", "added", "F", "df", "P(>F)", "ESDs from implied", "table ESDs from implied",
                             "verdict"}));
  EXPECT_EQ(s.words, (std::vector<bool>{true, true, false, false, false, false, false, true}));
  ASSERT_EQ(s.rows.size(), 4u);
  // 0.875 is exact in binary and rounds to even: "+0.88".
  EXPECT_EQ(s.rows[0], (Cells{"BM2 -> BM3", "K'", "0.786", "1,13", "0.3912", "+1.23", "+0.88", made.verdict}));
  EXPECT_EQ(s.rows[1], (Cells{"NS2 -> NS3", "K'", "112.500", "1,13", "1.235e-07", "-0.50", "-0.50", tiny.verdict}));
  EXPECT_EQ(s.rows[2], (Cells{"BM3 -> BM4", "K''", "", "", "", "", "", notMade.verdict}));
  EXPECT_EQ(s.rows[3], (Cells{"BM2 -> BM4", "K' and K''", "", "", "", "", "", notNested.verdict}));
}

TEST(CompareTable, VerdictsAndNotesInTheirOrder) {
  CompareRow bm2 = rowOf("BM2", "Birch-Murnaghan", 2);
  bm2.scatter.note = "chi2w far above 1";
  bm2.runs.note = "few runs";
  CompareRow bm3 = rowOf("BM3", "Birch-Murnaghan", 3);
  CompareRow ns2 = rowOf("NS2", "Natural Strain", 2);
  ns2.runs.note = "runs not made";
  Comparison c = isothermal({bm2, bm3, ns2});
  OrderChoice bm;
  bm.family = "Birch-Murnaghan";
  bm.verdict = "Birch-Murnaghan: order 2 (...)";
  OrderChoice ns;
  ns.family = "Natural Strain";
  ns.verdict = "Natural Strain: order 3 (...)";
  c.choices = {bm, ns};
  c.aiccVerdict = "lowest AICc: BM2";
  c.notes = {"the order rule", "P-V-T data"};
  c.aiccRule = "AICc = S + 2n + ...";
  const CompareTable t = compareTable(c, "pv.dat");
  EXPECT_EQ(t.verdicts.header, (Cells{"family", "verdict"}));
  EXPECT_EQ(t.verdicts.rows, (std::vector<Cells>{{"Birch-Murnaghan", bm.verdict}, {"Natural Strain", ns.verdict},
                                                  {"AICc", "lowest AICc: BM2"}}));
  EXPECT_EQ(t.verdicts.title, "Order the tests choose (closed testing, 5 % family-wise):");
  EXPECT_EQ(t.verdicts.lines, (Cells{bm.verdict, ns.verdict, "lowest AICc: BM2"}));
  EXPECT_EQ(t.notes.header, (Cells{"fit", "note"}));
  EXPECT_EQ(t.notes.rows, (std::vector<Cells>{{"BM2", "chi2w far above 1"}, {"BM2", "few runs"},
                                               {"NS2", "runs not made"}, {"", "the order rule"}, {"", "P-V-T data"},
                                               {"", "AICc = S + 2n + ..."}}));
  EXPECT_EQ(t.notes.title, "Notes:");
  EXPECT_EQ(t.notes.lines, (Cells{"BM2: chi2w far above 1", "BM2: few runs", "NS2: runs not made", "the order rule",
                                  "P-V-T data", "AICc = S + 2n + ..."}));
  EXPECT_EQ(t.fits.words, (std::vector<bool>{true, true, false, false, false, false, false, false, false, false,
                                              false, false, false, false, false, true, true}));
}

// A small table made by hand for the three forms.
CompareTable handMade() {
  CompareTable t;
  t.heading = {"heading", {"file", "data"}, {true, false}, {{"x,y.dat", "2"}}, "", {"x,y.dat: 2 data | P-V data"}};
  // "Vïnet" is five characters in six bytes.
  t.fits = {"fits",
            {"family", "n", "V0", "end", "message"},
            {true, false, false, true, true},
            {{"Vïnet", "3", "74.5", "converged (4 cycles)", ""},
             {"Natural Strain", "12", "8.00000", "diverged", "***** SAY \"STOP\""}},
            "",
            {}};
  t.tests = {"tests", {"test", "max|dP|", "verdict"}, {true, false, true}, {{"BM2 -> BM3", "0.5", "a\nb"}}, "", {}};
  t.verdicts = {"verdicts", {"family", "verdict"}, {true, true}, {{"BM", "order 2"}, {"AICc", "lowest: V"}},
                "Choices:", {"order 2", "lowest: V"}};
  t.notes = {"notes", {"fit", "note"}, {true, true}, {{"BM2", "few runs"}, {"", "a\rrule"}, {""}},
             "Notes:", {"BM2: few runs", "a rule"}};
  return t;
}

TEST(CompareTableForms, TextAlignsWordsLeftAndNumbersRight) {
  // Widths: family 14, n 2, V0 7, end 20; the last column is not padded and a
  // line ends at its last character.
  const std::string expected =
      "x,y.dat: 2 data | P-V data\n"
      "\n"
      "family           n       V0  end                   message\n"
      "Vïnet            3     74.5  converged (4 cycles)\n"
      "Natural Strain  12  8.00000  diverged              ***** SAY \"STOP\"\n"
      "\n"
      "test        max|dP|  verdict\n"
      "BM2 -> BM3      0.5  a\nb\n"
      "\n"
      "Choices:\n"
      "  order 2\n"
      "lowest: V\n"
      "\n"
      "Notes:\n"
      "  BM2: few runs\n"
      "  a rule\n";
  EXPECT_EQ(renderTable(handMade(), TableForm::kText), expected);
}

TEST(CompareTableForms, CsvQuotesAsPythonsCsvModule) {
  // Quoted: a comma, a quote (doubled), a '\n'; not a '\r'. A row of one
  // empty field is "", the empty line between blocks a row of none.
  const std::string expected =
      "file,data\n"
      "\"x,y.dat\",2\n"
      "\n"
      "family,n,V0,end,message\n"
      "Vïnet,3,74.5,converged (4 cycles),\n"
      "Natural Strain,12,8.00000,diverged,\"***** SAY \"\"STOP\"\"\"\n"
      "\n"
      "test,max|dP|,verdict\n"
      "BM2 -> BM3,0.5,\"a\nb\"\n"
      "\n"
      "family,verdict\n"
      "BM,order 2\n"
      "AICc,lowest: V\n"
      "\n"
      "fit,note\n"
      "BM2,few runs\n"
      ",a\rrule\n"
      "\"\"\n";
  EXPECT_EQ(renderTable(handMade(), TableForm::kCsv), expected);
}

TEST(CompareTableForms, MarkdownPipeTablesAndLists) {
  const std::string expected =
      "x,y.dat: 2 data | P-V data\n"
      "\n"
      "| family | n | V0 | end | message |\n"
      "|---|---|---|---|---|\n"
      "| Vïnet | 3 | 74.5 | converged (4 cycles) |  |\n"
      "| Natural Strain | 12 | 8.00000 | diverged | ***** SAY \"STOP\" |\n"
      "\n"
      "| test | max\\|dP\\| | verdict |\n"
      "|---|---|---|\n"
      "| BM2 -> BM3 | 0.5 | a\nb |\n"
      "\n"
      "Choices:\n"
      "\n"
      "- order 2\n"
      "\n"
      "lowest: V\n"
      "\n"
      "Notes:\n"
      "\n"
      "- BM2: few runs\n"
      "- a rule\n";
  EXPECT_EQ(renderTable(handMade(), TableForm::kMarkdown), expected);
}

}  // namespace
}  // namespace velkor
