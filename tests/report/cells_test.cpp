// The doors' cells: each value with its field and that field's characters of
// the console's line. A hand-made fit's cells worked out from the layouts; the
// cells of the examples' fits, of the evaluations and of the P-V-K table stand
// in the console's and the table file's text, in order, and carry the numbers
// of the EoS functions.
#include "velkor/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calc/calc.h"
#include "support/session.h"
#include "velkor/data.h"
#include "velkor/tables.h"

namespace velkor {
namespace {

struct Expected {
  std::string field, text;
};

void expectRow(const std::vector<Cell>& row, const std::vector<Expected>& expected) {
  ASSERT_EQ(row.size(), expected.size());
  for (std::size_t k = 0; k < row.size(); ++k) {
    EXPECT_EQ(row[k].field, expected[k].field) << k;
    EXPECT_EQ(row[k].text, expected[k].text) << k;
  }
}

// Whether the cells of `rows` stand in `text` in their order, each after the
// one before.
bool standInOrder(const std::string& text, const std::vector<std::vector<Cell>>& rows) {
  std::size_t at = 0;
  for (const std::vector<Cell>& row : rows) {
    for (const Cell& cell : row) {
      const std::size_t found = text.find(cell.text, at);
      if (found == std::string::npos) return false;
      at = found + cell.text.size();
    }
  }
  return true;
}

// One refined parameter in thermal mode, two data, as the report's test of the
// same result writes it: the cycle table with TOO LARGE in place of a huge ESD
// (no cell), the final table with the asterisks of that ESD, a weight of 1e9 in
// millions with its unit, statistics that overflow their fields.
TEST(ReportCells, AreTheFieldsOfTheReportsLines) {
  const DataPoint data[] = {{1.5, 300.0, 100.0, 0.0, 0.0, 0.0, {}}, {10.0, 500.0, 90.0, 0.0, 0.0, 0.0, {}}};
  FitResult o;
  o.eos.thermal = true;
  o.shown = {1, 1, 0, 0, 0, 0, 1};
  o.refined = {0, 1, 0, 0, 0, 0, 0};
  o.data = {{1.25, 4.0, 0.25}, {10.5, 1e9, -0.5}};
  o.statistics = {100.0 * 0.75 / 11.5, 100.0 * std::sqrt(250000000.25 / 100000000009.0), 0.3125, 250000000.25,
                  0.3125, 250000000.25, -0.5};
  o.n = 1;
  o.packed[0] = kK0;
  o.cycles = 1;
  o.end = FitEnd::kConverged;
  o.tables[0].rescaled = true;
  o.tables[0].rows[kV0] = {100.0, 0.0, 0.0, 0.0, 100.0};
  o.tables[0].rows[kK0] = {160.5, 10.5, 200000.0, 1.234567e-4, 150.0};
  o.tables[0].rows[kDKdT] = {-0.02, 0.0, 0.0, 0.0, -0.02};
  const FitProblem problem{.data = data, .start = o.eos};

  const ReportCells cells = reportCells(problem, o);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].name, "cycle");
  EXPECT_EQ(cells[1].name, "final");
  EXPECT_EQ(cells[2].name, "residuals");
  EXPECT_EQ(cells[3].name, "statistics");
  // TR1,A5,TR3,I1,TR1,3(TR5,F10.5,TR2),F15.6 and, for the huge ESD, the same
  // without the ESD's field.
  const std::vector<Expected> v0{{"A5", "Vo   "}, {"I1", "0"}, {"F10.5", " 100.00000"}, {"F10.5", "   0.00000"},
                                 {"F10.5", "   0.00000"}, {"F15.6", "       0.000000"}};
  const std::vector<Expected> dkdt{{"A5", "dK/dT"}, {"I1", "0"}, {"F10.5", "  -0.02000"}, {"F10.5", "   0.00000"},
                                   {"F10.5", "   0.00000"}, {"F15.6", "       0.000000"}};
  ASSERT_EQ(cells[0].rows.size(), 3u);
  expectRow(cells[0].rows[0], v0);
  expectRow(cells[0].rows[1], {{"A5", "Ko   "}, {"I1", "1"}, {"F10.5", " 160.50000"}, {"F10.5", "  10.50000"},
                               {"F15.6", "       0.000123"}});
  expectRow(cells[0].rows[2], dkdt);
  ASSERT_EQ(cells[1].rows.size(), 3u);
  expectRow(cells[1].rows[1], {{"A5", "Ko   "}, {"I1", "1"}, {"F10.5", " 160.50000"}, {"F10.5", "  10.50000"},
                               {"F10.5", "**********"}, {"F15.6", "       0.000123"}});
  EXPECT_EQ(cells[1].rows[1][1].value, 1.0);
  EXPECT_EQ(cells[1].rows[1][4].value, 200000.0);  // the number, whatever its field shows
  EXPECT_TRUE(std::isnan(cells[1].rows[1][0].value));  // a text
  // TR2,F10.4,F10.1,3F12.4,F14.2 and in millions with 'x10^6' after the weight.
  ASSERT_EQ(cells[2].rows.size(), 2u);
  expectRow(cells[2].rows[0], {{"F10.4", "  100.0000"}, {"F10.1", "     300.0"}, {"F12.4", "      1.5000"},
                               {"F12.4", "      1.2500"}, {"F12.4", "      0.2500"}, {"F14.2", "          4.00"}});
  expectRow(cells[2].rows[1], {{"F10.4", "   90.0000"}, {"F10.1", "     500.0"}, {"F12.4", "     10.0000"},
                               {"F12.4", "     10.5000"}, {"F12.4", "     -0.5000"}, {"F14.2", "       1000.00x10^6"}});
  EXPECT_EQ(cells[2].rows[1][5].value, 1000.0);  // the item written: the weight in millions
  ASSERT_EQ(cells[3].rows.size(), 1u);
  expectRow(cells[3].rows[0], {{"I1", "1"}, {"I3", "  2"}, {"F7.4", " 6.5217"}, {"F7.4", " 5.0000"},
                               {"F7.4", " 0.3125"}, {"F8.4", "********"}, {"F10.5", "   0.31250"},
                               {"F10.4", "**********"}, {"F6.3", "-0.500"}});
  EXPECT_EQ(cells[3].rows[0][5].value, 250000000.25);
}

// A stopped fit has the cells of its cycle tables only.
TEST(ReportCells, OfAStopAreItsCycleTables) {
  FitResult o;
  o.end = FitEnd::kDiverged;
  o.shown = {1, 1, 0, 0, 0, 0, 0};
  o.refined = {1, 1, 0, 0, 0, 0, 0};
  o.cycles = 2;
  const ReportCells cells = reportCells({}, o);
  ASSERT_EQ(cells.size(), 2u);
  for (const CellSection& s : cells) {
    EXPECT_EQ(s.name, "cycle");
    EXPECT_EQ(s.rows.size(), 2u);
  }
}

struct ExampleFit {
  const char* file;
  Eos start;
  std::array<bool, kParamCount> refine;
  std::array<bool, 3> sigmas;
};

// The examples' fits (P-V, P-V-T with six refined parameters, cell edges):
// every table's cells stand in order in the console's text (the cycle tables
// in the log's).
TEST(ReportCells, OfTheExamplesStandInTheConsolesText) {
  const Eos pv = withImpliedValues({.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {74.5, 150.0, 4.5}});
  const Eos pvt = withImpliedValues({.family = EosFamily::kBirchMurnaghan, .order = 4,
                                     .params = {289.5, 120.0, 4.5, 0.0, 2.5e-5, 0.5e-8, -0.01}, .thermal = true});
  const Eos edges{.family = EosFamily::kVinet, .order = 3, .params = {8.07 * 8.07 * 8.07, 180.0, 4.0}, .linear = true};
  const ExampleFit fits[] = {
      {"pv/pv.dat", pv, {true, true, true}, {true, false, true}},
      {"pvt/pvt.dat", pvt, {true, true, true, true, true, true, true}, {true, true, true}},
      {"edges/edges.dat", edges, {true, true, true}, {false, false, false}},
  };
  for (const ExampleFit& c : fits) {
    SCOPED_TRACE(c.file);
    DataFile file = readDataFile(std::string(VELKOR_TEST_DIR "/../examples/") + c.file);
    ASSERT_EQ(file.error, DataFileError::kNone);
    settleTemperatures(file.points, isPvtData(file.points, file.hasTemperatures, c.start.tref), c.start.tref);
    const FitProblem problem{.data = file.points, .start = c.start, .refine = c.refine, .sigmaInWeights = c.sigmas};
    const FitResult result = fit(problem);
    ASSERT_TRUE(result.completed());
    const FitTexts texts = fitTexts(problem, result, c.file);
    const ReportCells cells = reportCells(problem, result);
    std::vector<std::vector<Cell>> cycles, console;
    std::vector<std::string> names;
    for (const CellSection& s : cells) {
      if (s.name != "cycle") names.push_back(s.name);
      std::vector<std::vector<Cell>>& rows = s.name == "cycle" ? cycles : console;
      rows.insert(rows.end(), s.rows.begin(), s.rows.end());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"final", "residuals", "statistics", "correlation", "covariance"}));
    EXPECT_EQ(cycles.size(), static_cast<std::size_t>(result.cycles * std::count(result.shown.begin(), result.shown.end(), true)));
    EXPECT_TRUE(standInOrder(texts.log, cycles));
    EXPECT_TRUE(standInOrder(texts.console, console));
    // The correlation and covariance rows: a label and n values.
    for (std::size_t k = cells.size() - 2; k < cells.size(); ++k) {
      ASSERT_EQ(cells[k].rows.size(), static_cast<std::size_t>(result.n));
      for (const std::vector<Cell>& row : cells[k].rows) EXPECT_EQ(row.size(), static_cast<std::size_t>(result.n + 1));
    }
  }
}

// Each evaluation's cells carry the numbers the EoS functions give, in the
// fields of the console command's line, which they stand in.
TEST(EvaluationCells, AreTheCommandsAnswers) {
  Matrix7 covariance{};
  covariance[kV0][kV0] = 0.04;
  covariance[kK0][kK0] = 4.0;
  covariance[kKp][kKp] = 0.01;
  covariance[kK0][kKp] = covariance[kKp][kK0] = -0.15;
  const Eos volume = withImpliedValues({.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {100.0, 160.0, 4.3}});
  Eos edge = volume;
  edge.linear = true;
  Eos hot = volume;
  hot.thermal = true;
  hot.params[kAlpha0] = 3e-5;
  struct Case {
    const char* name;
    const Eos* eos;
    void (*command)(RunState&, Console&);
    std::string answers;  // after the parameter entry's "no change"
    Evaluation evaluation;
    double x, t;
    std::vector<double> values;  // the numbers the EoS gives, in the order of the cells
  };
  const double v85 = 85.0, p10 = 10.0;
  const double edgeVolume = 4.5 * 4.5 * 4.5;
  const Case cases[] = {
      {"PCAL", &volume, runPcal, "85\n\n", Evaluation::kPressure, v85, 298.0,
       {NAN, v85, pressureAt(volume, v85, 298.0), pressureSigma(volume, covariance, v85, 298.0)}},
      {"PCAL at a temperature", &hot, runPcal, "85        500\n\n", Evaluation::kPressure, v85, 500.0,
       {NAN, v85, 500.0, pressureAt(hot, v85, 500.0), pressureSigma(hot, covariance, v85, 500.0)}},
      {"PCAL of an edge", &edge, runPcal, "4.5\n\n", Evaluation::kPressure, 4.5, 298.0,
       {NAN, 4.5, pressureAt(edge, edgeVolume, 298.0), pressureSigma(edge, covariance, edgeVolume, 298.0)}},
      {"VCAL", &volume, runVcal, "10\n-1\n", Evaluation::kVolume, p10, 298.0,
       {NAN, volumeAt(volume, p10, 298.0), std::sqrt(derivedQuantityCovariance(volume, covariance, p10, 298.0)[0][0])}},
      {"VCAL of an edge", &edge, runVcal, "10\n-1\n", Evaluation::kVolume, p10, 298.0,
       {NAN, linearVolumeConvert(volumeAt(edge, p10, 298.0), 0.0, LinearConversion::kVolumeToEdge).value,
        linearVolumeConvert(volumeAt(edge, p10, 298.0),
                            std::sqrt(derivedQuantityCovariance(edge, covariance, p10, 298.0)[0][0]),
                            LinearConversion::kVolumeToEdge).sigma}},
      {"KCAL at a volume", &volume, runKcal, "V\n85\nX\n", Evaluation::kBulkModulusAtVolume, v85, 298.0,
       {v85, bulkModulusAt(volume, v85, 298.0), bulkModulusPrimeAt(volume, v85, 298.0)}},
      {"KCAL at a pressure", &volume, runKcal, "P\n10\nX\n", Evaluation::kBulkModulusAtPressure, p10, 298.0,
       {p10, volumeAt(volume, p10, 298.0), bulkModulusAt(volume, volumeAt(volume, p10, 298.0), 298.0),
        bulkModulusPrimeAt(volume, volumeAt(volume, p10, 298.0), 298.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = testing::stateWith(*c.eos);
    s->covarianceValid = true;
    s->covariance = covariance;
    const std::string out = testing::runCommand(c.command, *s, "N\n" + c.answers);
    const ReportCells cells = evaluationCells(c.evaluation, *c.eos, &covariance, c.x, c.t);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(standInOrder(out, cells[0].rows)) << out;
    std::vector<double> values;
    for (const std::vector<Cell>& row : cells[0].rows)
      for (const Cell& cell : row) values.push_back(cell.value);
    ASSERT_EQ(values.size(), c.values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (std::isnan(c.values[k])) {
        EXPECT_TRUE(std::isnan(values[k])) << k;
      } else {
        EXPECT_EQ(values[k], c.values[k]) << k;
      }
    }
  }
  // Without a covariance PCAL has no uncertainty, VCAL an ESD of 0 and ESD nothing.
  EXPECT_EQ(evaluationCells(Evaluation::kPressure, volume, nullptr, v85, 298.0)[0].rows.size(), 1u);
  EXPECT_EQ(evaluationCells(Evaluation::kVolume, volume, nullptr, p10, 298.0)[0].rows[0][2].value, 0.0);
  EXPECT_TRUE(evaluationCells(Evaluation::kEsd, volume, nullptr, p10, 298.0).empty());
}

// ESD at a pressure: V, K, K' and K'' with the roots of the diagonal of the
// propagated matrix and its first four columns, as the command writes them.
TEST(EvaluationCells, EsdIsTheMatrixAtThePressure) {
  Matrix7 covariance{};
  covariance[kV0][kV0] = 0.04;
  covariance[kK0][kK0] = 4.0;
  covariance[kKp][kKp] = 0.01;
  const Eos eos = withImpliedValues({.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {100.0, 160.0, 4.3}});
  auto s = testing::stateWith(eos);
  s->covarianceValid = true;
  s->covariance = covariance;
  const std::string out = testing::runCommand(runEsd, *s, "10\nX\n");
  const ReportCells cells = evaluationCells(Evaluation::kEsd, eos, &covariance, 10.0, eos.tref);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].name, "esd");
  ASSERT_EQ(cells[0].rows.size(), 4u);
  EXPECT_TRUE(standInOrder(out.substr(out.find("AT P =")), cells[0].rows)) << out;
  const PressureState st = stateAtPressure(eos, 10.0, eos.tref);
  const Matrix7 m = derivedQuantityCovariance(eos, covariance, 10.0, eos.tref);
  const double values[] = {st.v, st.k, st.kp, st.kpp};
  for (int i = 0; i < 4; ++i) {
    const std::vector<Cell>& row = cells[0].rows[static_cast<std::size_t>(i)];
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[1].value, values[i]);
    EXPECT_EQ(row[2].value, std::sqrt(m[i][i]));
    for (int j = 0; j < 4; ++j) EXPECT_EQ(row[static_cast<std::size_t>(3 + j)].value, m[i][j]);
  }
}

// The P-V-K table's cells are the table file's rows, field by field: joined
// by commas they are its lines after the two headings.
TEST(PvTableCells, AreTheTableFilesRows) {
  Matrix7 covariance{};
  covariance[kV0][kV0] = 0.04;
  covariance[kK0][kK0] = 4.0;
  const Eos volume = withImpliedValues({.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {100.0, 160.0, 4.3}});
  Eos edge = volume;
  edge.linear = true;
  for (const Eos* eos : std::array<const Eos*, 2>{&volume, &edge}) {
    for (const Matrix7* c : std::array<const Matrix7*, 2>{nullptr, &covariance}) {
      const std::optional<std::string> text = pvTable(*eos, c, {10.0, 2.5}, eos->tref);
      const std::optional<ReportCells> cells = pvTableCells(*eos, c, {10.0, 2.5}, eos->tref);
      ASSERT_TRUE(text && cells);
      ASSERT_EQ(cells->size(), 1u);
      EXPECT_EQ((*cells)[0].name, "pvk");
      std::string rows;
      for (const std::vector<Cell>& row : (*cells)[0].rows) {
        for (std::size_t k = 0; k < row.size(); ++k) rows += (k == 0 ? "" : ",") + row[k].text;
        rows += '\n';
      }
      const std::size_t headings = text->find('\n', text->find('\n') + 1) + 1;
      EXPECT_EQ(text->substr(headings), rows);
      EXPECT_EQ((*cells)[0].rows.size(), 5u);  // 0, 2.5, ..., 10
    }
  }
  EXPECT_EQ(pvTableCells(volume, nullptr, {10.0, 0.0}, volume.tref), std::nullopt);
}

}  // namespace
}  // namespace velkor
