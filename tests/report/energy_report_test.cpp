// The report of an E-V fit for results set up by hand. The expected lines are
// written out from the edit lists of src/report/energy_report.cpp (and of the
// console's final table, report/report_tables.h), blank by blank.
#include "velkor/energy_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkor {
namespace {

// Four points of a second-order Birch-Murnaghan fit in eV: E0, V0, K0 refined,
// K' the 4 the order implies, ESDs rescaled by chi2w = 2.
struct HandFit {
  // Volume first, then energy: the report prints the first pair as Vobs 19.5000 and Eobs
  // -10.49000000.
  std::vector<EnergyPoint> data{{19.5, -10.49}, {20.0, -10.5}, {20.5, -10.4985}, {21.0, -10.48}};
  EnergyFitProblem problem;
  EnergyFitResult result;

  // Fills in a finished fit by hand, so no fitting code runs. The tests below take this result and
  // change a few fields to reach the other branches of the report.
  HandFit() {
    problem.data = data;
    EnergyFitResult& o = result;
    o.end = FitEnd::kConverged;
    o.unit = EnergyUnit::kElectronVolt;
    o.eos.family = EosFamily::kBirchMurnaghan;
    o.eos.order = 2;
    // The two masks differ only for K': shown but not refined, it gets a row with REF 0 and zeros
    // for shift, ESD and ratio. The fifth parameter is in neither, so the final table has four
    // rows.
    o.refined = {true, true, true, false, false};
    o.shown = {true, true, true, true, false};
    // Keep n equal to the number of refined flags that are true, and packed in the order of the
    // matrix rows: row 0 is E0, row 1 V0, row 2 K0.
    o.n = 3;
    o.packed = {kEnergyE0, kEnergyV0, kEnergyK0};
    o.unitWeights = true;
    // The final table is that of the last cycle, so two cycles put it at tables[1].
    o.cycles = 2;
    CycleTable& t = o.tables[1];
    t.rescaled = true;
    // The ratio is given, not left to be worked out, and has to agree with shift over ESD:
    // 0.000001 / 0.0000025 = 0.4 here, -0.001 / 0.002 = -0.5 for V0.
    t.rows[kEnergyE0] = {.value = -10.5, .shift = 0.000001, .esd = 0.0000025, .ratio = 0.4};
    t.rows[kEnergyV0] = {.value = 20.0, .shift = -0.001, .esd = 0.002, .ratio = -0.5};
    t.rows[kEnergyK0] = {.value = 100.0, .shift = 0.01, .esd = 0.5, .ratio = 0.02};
    t.rows[kEnergyKp] = {.value = 4.0};
    // Residuals of 0.1 meV and less; the model energy is E - residual.
    o.data = {{-10.4901, 1.0, 0.0001}, {-10.49995, 1.0, -0.00005}, {-10.4985, 1.0, 0.0}, {-10.47985, 1.0, -0.00015}};
    // Energies are held in eV and written in thousandths, so squares grow by 1000 * 1000: 2e-8
    // eV^2 is printed as 0.02000000 meV^2, while maxDelta grows by 1000 only, to -0.15000 meV.
    o.statistics = {.ru = 0.1234, .rw = 0.25, .chiSquared = 2e-8, .weightedChiSquared = 2e-8,
                    .sumSquares = 2e-8, .weightedSumSquares = 2e-8, .maxDelta = -0.00015};
    o.fitScale = 2.0;
    // The correlation matrix gets its size but no entries, so the -50.00 in the expected text has
    // to come from the other matrices: -2.5e-4 / sqrt(1e-6 * 0.25) = -0.5.
    o.inverse.n = o.covariance.n = o.correlation.n = 3;
    o.inverse(0, 0) = 4e-12;
    o.inverse(1, 1) = 1e-6;
    o.inverse(2, 2) = 0.25;
    o.inverse(1, 2) = o.inverse(2, 1) = -2.5e-4;  // V0 and K0: correlation -50 %
    // The covariance is the inverse times fitScale: 2 * 4e-12 = 8e-12. The report writes E0 in
    // meV, which makes this variance 8e-12 * 1e6 = 0.0000080000; the entries of V0 and K0 hold no
    // energy unit to convert and are printed as they stand.
    o.covariance(0, 0) = 8e-12;
    o.covariance(1, 1) = 2e-6;
    o.covariance(2, 2) = 0.5;
    o.covariance(1, 2) = o.covariance(2, 1) = -5e-4;
  }
};

TEST(EnergyReport, ACompletedFit) {
  const HandFit f;
  const std::string expected =
      "\n"
      "     Birch-Murnaghan     E(V), ORDER 2\n"
      "       4 ENERGIES IN eV AT VOLUMES IN A^3 (Ko IN GPa, Kpp IN 1/GPa, delE IN meV)\n"
      "     FITTED WITH UNIT WEIGHTS FOR ALL DATA\n"
      "\n"
      "                    RESULTS AFTER FINAL REFINEMENT CYCLE\n"
      " PARA REF          NEW            SHIFT            E.S.D.       SHIFT/ERROR\n"
      " Eo      1    -10.50000000       0.00000100       0.00000250         0.400000\n"
      " Vo      1        20.00000         -0.00100          0.00200        -0.500000\n"
      " Ko      1       100.00000          0.01000          0.50000         0.020000\n"
      " Kp      0         4.00000          0.00000          0.00000         0.000000\n"
      "     ( ESD'S RESCALED BY W-CHI^2)\n"
      "\n"
      "        Vobs            Eobs           Ecalc          delE            WT\n"
      "     19.5000    -10.49000000    -10.49010000       0.10000          1.00\n"
      "     20.0000    -10.50000000    -10.49995000      -0.05000          1.00\n"
      "     20.5000    -10.49850000    -10.49850000       0.00000          1.00\n"
      "     21.0000    -10.48000000    -10.47985000      -0.15000          1.00\n"
      "\n"
      "  FITTING STATISTICS FOR 3 PARAMETERS FITTED TO   4 DATA:\n"
      "\n"
      "      Ru=  0.1234%    Rw=  0.2500%\n"
      "      CHI^2 (NON-WEIGHTED)=      0.02000000 meV^2\n"
      "      CHI^2 (WEIGHTED)=          0.02000000 meV^2\n"
      "      SUM(NON-W DIFFS^2)=        0.02000000 meV^2\n"
      "      SUM(W-DIFFS^2)=            0.02000000 meV^2\n"
      "      MAXIMUM DELTA-ENERGY=        -0.15000 meV\n"
      "\n"
      "\n"
      "   CORRELATION COEFFICIENTS (IN %)\n"
      "  VARIABLE     Eo        Vo        Ko        \n"
      "    Eo   :    100.00      0.00      0.00\n"
      "    Vo   :      0.00    100.00    -50.00\n"
      "    Ko   :      0.00    -50.00    100.00\n"
      "\n"
      "\n"
      "   VARIANCE-COVARIANCE MATRIX RESCALED       \n"
      "   (Eo IN meV)\n"
      "  VARIABLE         Eo            Vo            Ko            \n"
      "    Eo   :  0.0000080000  0.0000000000  0.0000000000\n"
      "    Vo   :  0.0000000000  0.0000020000 -0.0005000000\n"
      "    Ko   :  0.0000000000 -0.0005000000  0.5000000000\n";
  // The whole text is compared, so a change of one blank, column width or empty line in the report
  // fails here.
  EXPECT_EQ(energyFitReport(f.problem, f.result), expected);
}

// Weights from sigma E: the heading says so, a weight of 1e9 or more is
// written in millions, and the weighted chi-squared and sum are pure numbers.
TEST(EnergyReport, WeightsFromSigmaE) {
  HandFit f;
  const std::vector<double> sigmas(4, 1e-5);
  f.problem.sigmaInWeights = true;
  f.problem.sigmaE = sigmas;
  f.result.unitWeights = false;
  // Only the last point gets a large weight; 4e10 / 1e6 gives the 40000.00 before x10^6.
  f.result.data[3].weight = 4e10;
  // With weights of 1/sigma^2 the energy unit cancels, so 0.75 must be printed unscaled and
  // without meV^2, while the non-weighted lines keep both.
  f.result.statistics.weightedChiSquared = 0.75;
  f.result.statistics.weightedSumSquares = 0.75;
  const std::string text = energyFitReport(f.problem, f.result);
  // The newline at each end ties a text to whole lines. The last one spans four lines, which also
  // fixes their order and shows that no unit follows the weighted values.
  for (const char* line : {"\n     FITTED WITH WEIGHTS FROM SIGMA(E)\n",
                           "\n     21.0000    -10.48000000    -10.47985000      -0.15000      40000.00x10^6\n",
                           "\n      CHI^2 (NON-WEIGHTED)=      0.02000000 meV^2\n"
                           "      CHI^2 (WEIGHTED)=          0.75000000\n"
                           "      SUM(NON-W DIFFS^2)=        0.02000000 meV^2\n"
                           "      SUM(W-DIFFS^2)=            0.75000000\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n in \n" << text;
  }
}

// Thousandths of each unit, and the units line of a fit in Ry.
TEST(EnergyReport, ThousandthsOfEachUnit) {
  struct UnitCase {
    EnergyUnit unit;
    const char* milli;
    const char* unitsLine;
  };
  constexpr UnitCase kCases[] = {
      {EnergyUnit::kElectronVolt, "meV", "       4 ENERGIES IN eV AT VOLUMES IN A^3 (Ko IN GPa, Kpp IN 1/GPa, delE IN meV)\n"},
      {EnergyUnit::kRydberg, "mRy", "       4 ENERGIES IN Ry AT VOLUMES IN A^3 (Ko IN GPa, Kpp IN 1/GPa, delE IN mRy)\n"},
      {EnergyUnit::kHartree, "mHa", "       4 ENERGIES IN Ha AT VOLUMES IN A^3 (Ko IN GPa, Kpp IN 1/GPa, delE IN mHa)\n"},
      {EnergyUnit::kKilojoulePerMole, "J/mol",
       "       4 ENERGIES IN kJ/mol AT VOLUMES IN A^3 (Ko IN GPa, Kpp IN 1/GPa, delE IN J/mol)\n"},
  };
  for (const UnitCase& c : kCases) {
    EXPECT_EQ(milliEnergyUnitName(c.unit), c.milli);
    HandFit f;
    f.result.unit = c.unit;
    const std::string text = energyFitReport(f.problem, f.result);
    EXPECT_NE(text.find(c.unitsLine), std::string::npos) << text;
    // The name of the thousandth also stands in the heading of the covariance matrix, so both
    // places must follow the unit.
    EXPECT_NE(text.find("   (Eo IN " + std::string(c.milli) + ")\n"), std::string::npos) << text;
  }
}

// A stopped fit: the heading, then the console's message of the stop; a
// Vinet form has no order; fifteen cycles warn before the final table.
TEST(EnergyReport, StopsAndFormsWithoutOrder) {
  HandFit f;
  // The result still holds its tables and matrices; the stop alone must keep them out of the text.
  f.result.end = FitEnd::kTooFewData;
  f.result.eos.family = EosFamily::kVinet;
  // An order is set on purpose: the Vinet heading must leave it out all the same.
  f.result.eos.order = 3;
  EXPECT_EQ(energyFitReport(f.problem, f.result),
            "\n"
            "     Vinet               E(V)\n"
            "       4 ENERGIES IN eV AT VOLUMES IN A^3 (Ko IN GPa, Kpp IN 1/GPa, delE IN meV)\n"
            "     FITTED WITH UNIT WEIGHTS FOR ALL DATA\n"
            "\n"
            " ***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS\n"
            " ***** LEAST-SQUARES CANNOT BE EXECUTED\n");
  EXPECT_TRUE(energyReportCells(f.problem, f.result).empty());
  f.result.end = FitEnd::kNotConverged;
  const std::string text = energyFitReport(f.problem, f.result);
  // The text searched for runs from the weights line to the heading of the final table, which pins
  // the place of the warning. It says 15 although this result has two cycles.
  EXPECT_NE(text.find("FOR ALL DATA\n\n\n ****WARNING****NO CONVERGENCE AFTER 15 REFINEMENT CYCLES\n\n"
                      "                    RESULTS AFTER FINAL REFINEMENT CYCLE\n"),
            std::string::npos)
      << text;
}

// The cells: one section per table, each value with its field's text.
TEST(EnergyReport, Cells) {
  const HandFit f;
  const ReportCells cells = energyReportCells(f.problem, f.result);
  std::vector<std::string> names;
  for (const CellSection& s : cells) names.push_back(s.name);
  // The sections follow the order of the printed report, and there is none for the cycles, though
  // the fit has two.
  EXPECT_EQ(names, (std::vector<std::string>{"final", "residuals", "statistics", "correlation", "covariance"}));
  ASSERT_EQ(cells[0].rows.size(), 4u);
  const std::vector<Cell>& e0 = cells[0].rows[0];
  ASSERT_EQ(e0.size(), 6u);
  EXPECT_EQ(e0[0].text, "Eo   ");
  EXPECT_EQ(e0[2].field, "F15.8");
  EXPECT_EQ(e0[2].text, "   -10.50000000");
  EXPECT_EQ(e0[2].value, -10.5);
  ASSERT_EQ(cells[1].rows.size(), 4u);
  EXPECT_EQ(cells[1].rows[0][3].text, "       0.10000");
  // The value is in meV like its text. It is written as a product because the comparison is exact
  // and must see the same rounding as the report's own scaling.
  EXPECT_EQ(cells[1].rows[0][3].value, 1000.0 * 0.0001);
  const std::vector<Cell>& st = cells[2].rows.at(0);
  // Cells 4 to 11 are the two chi-squared values and the two sums, each followed by its unit; the
  // largest delta and its unit come last.
  ASSERT_EQ(st.size(), 14u);
  EXPECT_EQ(st[4].text, "      0.02000000");
  EXPECT_EQ(st[5].text, "meV^2");
  EXPECT_EQ(st[12].text, "        -0.15000");
  EXPECT_EQ(st[13].text, "meV");
  // Row 1 is V0 and cell 0 its label, so cell 3 is the K0 column: the covariance of V0 and K0.
  EXPECT_EQ(cells[4].rows.at(1).at(3).text, " -0.0005000000");
}

}  // namespace
}  // namespace velkor
