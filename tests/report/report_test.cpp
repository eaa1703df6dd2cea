// The fit report's layouts and destinations for outcomes set up by hand. The
// expected lines are written out from the edit lists, blank by blank.
#include "report/fit_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "report/report_tables.h"
#include "state/run_state.h"
#include "support/session.h"
#include "support/stopped_fit.h"

namespace velkor {
namespace {

// Seven refined parameters: the headings continue by reversion on a line of
// their own, and each row puts its seventh value under the seventh label.
TEST(Report, MatricesOfSevenParameters) {
  FitResult o;
  o.n = 7;
  o.cycles = 1;
  o.tables[0].rescaled = true;
  o.fitScale = 2.0;
  for (int i = 0; i < 7; ++i) {
    o.packed[i] = i;
    // Display variances of 0.25 for every parameter (raw ones carry 1/scale^2).
    o.inverse(i, i) = 0.25 / (kDisplayScale[i] * kDisplayScale[i]);
  }
  o.inverse.n = 7;
  o.inverse(0, 6) = o.inverse(6, 0) = -0.125;  // Vo and dK/dT: correlation -50 %
  std::istringstream in;
  std::ostringstream out;
  Console c(in, out);
  writeMatrices(c, o, false);
  const std::string expected =
      "\n"
      "\n"
      "   CORRELATION COEFFICIENTS (IN %)\n"
      "  VARIABLE     Vo        Ko        Kp        Kpp       Alph0     Alph1\n"
      "     dK/dT     \n"
      "    Vo   :    100.00      0.00      0.00      0.00      0.00      0.00\n"
      "    -50.00\n"
      "    Ko   :      0.00    100.00      0.00      0.00      0.00      0.00\n"
      "      0.00\n"
      "    Kp   :      0.00      0.00    100.00      0.00      0.00      0.00\n"
      "      0.00\n"
      "    Kpp  :      0.00      0.00      0.00    100.00      0.00      0.00\n"
      "      0.00\n"
      "    Alph0:      0.00      0.00      0.00      0.00    100.00      0.00\n"
      "      0.00\n"
      "    Alph1:      0.00      0.00      0.00      0.00      0.00    100.00\n"
      "      0.00\n"
      "    dK/dT:    -50.00      0.00      0.00      0.00      0.00      0.00\n"
      "    100.00\n"
      "\n"
      "\n"
      "   VARIANCE-COVARIANCE MATRIX RESCALED       \n"
      "  VARIABLE     Vo        Ko        Kp        Kpp       Alph0     Alph1\n"
      "     dK/dT     \n"
      "    Vo   :   0.50000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
      "  -0.25000\n"
      "    Ko   :   0.00000   0.50000   0.00000   0.00000   0.00000   0.00000\n"
      "   0.00000\n"
      "    Kp   :   0.00000   0.00000   0.50000   0.00000   0.00000   0.00000\n"
      "   0.00000\n"
      "    Kpp  :   0.00000   0.00000   0.00000   0.50000   0.00000   0.00000\n"
      "   0.00000\n"
      "    Alph0:   0.00000   0.00000   0.00000   0.00000   0.50000   0.00000\n"
      "   0.00000\n"
      "    Alph1:   0.00000   0.00000   0.00000   0.00000   0.00000   0.50000\n"
      "   0.00000\n"
      "    dK/dT:  -0.25000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
      "   0.50000\n";
  EXPECT_EQ(out.str(), expected);
}

// Cell-edge fit: the stored matrix is in volume units, the printed one shows
// the row and column of V0 in edge units. With a0 = 2, d = (2 3) 2 = 12:
// var(a0) = 1.44 / 12 / 12 = 0.01 (the square of its ESD 0.1), cov(a0, Ko) =
// 0.6 / 12 = 0.05, var(Ko) = 4 untouched; the correlation, 100 0.6 / 1.2 / 2 =
// 25 %, is the same in either unit. V0 stands under the label the parameter
// entry chose: "ao" after a P-a entry, "Vo" when only a READ of cell edges
// made the EoS one of edges.
TEST(Report, CellEdgeMatrixInEdgeUnits) {
  FitResult o;
  o.eos.linear = true;
  o.n = 2;
  o.packed[0] = kV0;
  o.packed[1] = kK0;
  o.cycles = 2;
  o.tables[1].rows[kV0] = {8.0, 0.0, 1.2, 0.0, 8.0};  // raw: the volume of the edge 2.0
  o.inverse = {2, {{{1.44, 0.6}, {0.6, 4.0}}}};
  o.fitScale = 1.0;
  for (const bool edgeLabel : {true, false}) {
    const std::string v0 = edgeLabel ? "ao" : "Vo";
    std::istringstream in;
    std::ostringstream out;
    Console c(in, out);
    writeMatrices(c, o, edgeLabel);
    const std::string expected =
        "\n"
        "\n"
        "   CORRELATION COEFFICIENTS (IN %)\n"
        "  VARIABLE     " + v0 + "        Ko        \n"
        "    " + v0 + "   :    100.00     25.00\n"
        "    Ko   :     25.00    100.00\n"
        "\n"
        "\n"
        "   VARIANCE-COVARIANCE MATRIX NOT RESCALED   \n"
        "  VARIABLE     " + v0 + "        Ko        \n"
        "    " + v0 + "   :   0.01000   0.05000\n"
        "    Ko   :   0.05000   4.00000\n";
    EXPECT_EQ(out.str(), expected) << v0;
  }
}

// One refined parameter in thermal mode, two data: the cycle table goes to the
// log with TOO LARGE in place of a huge ESD, the final table to the console with
// the number (asterisks here); a weight of 1e9 prints in millions; overflowing
// statistics print asterisks; one parameter gives no matrices.
TEST(Report, CompletedFitWithOneParameter) {
  const DataPoint data[] = {{1.5, 300.0, 100.0, 0.0, 0.0, 0.0, {}}, {10.0, 500.0, 90.0, 0.0, 0.0, 0.0, {}}};
  FitResult o;
  o.eos.thermal = true;
  o.shown = {1, 1, 0, 0, 0, 0, 1};
  o.refined = {0, 1, 0, 0, 0, 0, 0};
  o.data = {{1.25, 4.0, 0.25}, {10.5, 1e9, -0.5}};
  // d = 0.25, -0.5; w d^2 = 0.25 + 250000000; w P^2 = 9 + 1e11; N - n = 1.
  o.statistics = {100.0 * 0.75 / 11.5, 100.0 * std::sqrt(250000000.25 / 100000000009.0), 0.3125, 250000000.25,
                  0.3125, 250000000.25, -0.5};
  o.n = 1;
  o.packed[0] = kK0;
  o.cycles = 1;
  o.end = FitEnd::kConverged;
  o.tables[0].rescaled = true;
  o.tables[0].rows[kV0] = {100.0, 0.0, 0.0, 0.0, 100.0};
  o.tables[0].rows[kK0] = {160.5, 10.5, 200000.0, 1.234567e-4, 150.0};  // an ESD too large for the cycle table
  o.tables[0].rows[kDKdT] = {-0.02, 0.0, 0.0, 0.0, -0.02};

  testing::CapturedConsole c("\n\n");
  writeFitReport(c.console(), data, o, false);

  const std::string residuals =
      "\n"
      "       Vobs      Temp        Pobs        Pcalc       delP          WT\n"
      "    100.0000     300.0      1.5000      1.2500      0.2500          4.00\n"
      "     90.0000     500.0     10.0000     10.5000     -0.5000       1000.00x10^6\n";
  // d = 0.25, -0.5: Ru = 100 * 0.75 / 11.5; Rw = 100 sqrt(250000000.25 / 100000000009)
  // just below 5; chi^2 = 0.3125 / 1; the weighted sums overflow their fields.
  const std::string statistics =
      "\n"
      "  FITTING STATISTICS FOR 1 PARAMETERS FITTED TO   2 DATA:\n"
      "\n"
      "      Ru=  6.5217%    Rw=  5.0000%\n"
      "      CHI^2 (NON-WEIGHTED)=  0.3125    CHI^2 (WEIGHTED)= ********\n"
      "      SUM(NON-W DIFFS^2)=   0.31250    SUM(W-DIFFS^2)=**********\n"
      "      MAXIMUM DELTA-PRESSURE=-0.500\n";
  const std::string pause = "\n                                                   INPUT <CR> TO CONTINUE";
  const std::string heading = " PARA REF          NEW            SHIFT            E.S.D.       SHIFT/ERROR\n";
  const std::string console =
      "\n"
      "                    RESULTS AFTER FINAL REFINEMENT CYCLE\n" +
      heading +
      " Vo      0       100.00000          0.00000          0.00000         0.000000\n"
      " Ko      1       160.50000         10.50000       **********         0.000123\n"
      " dK/dT   0        -0.02000          0.00000          0.00000         0.000000\n"
      "  REFERENCE TEMPERATURE = 298.00\n"
      "     ( ESD'S RESCALED BY W-CHI^2)\n" +
      pause + residuals + pause + statistics;
  EXPECT_EQ(c.out(), console);
  const std::string log =
      "\n"
      "   RESULTS FROM CYCLE  1\n" +
      heading +
      " Vo      0       100.00000          0.00000          0.00000         0.000000\n"
      " Ko      1       160.50000         10.50000        TOO LARGE         0.000123\n"
      " dK/dT   0        -0.02000          0.00000          0.00000         0.000000\n"
      "     ( ESD'S RESCALED BY W-CHI^2)\n"
      "  REFERENCE TEMPERATURE = 298.00\n" +
      residuals + statistics;
  EXPECT_EQ(c.logText(), log);
}

// A run that ends without convergence: the warning (naming 15 cycles) goes to
// the console and then to the log, after the last cycle table and before the
// final results, which follow as for a converged fit.
TEST(Report, NoConvergenceWarnsBeforeTheFinalResults) {
  const DataPoint data[] = {{1.5, 298.0, 100.0, 0.0, 0.0, 0.0, {}}, {10.0, 298.0, 90.0, 0.0, 0.0, 0.0, {}}};
  FitResult o;
  o.shown = {0, 1, 0, 0, 0, 0, 0};
  o.refined = {0, 1, 0, 0, 0, 0, 0};
  o.data = {{1.25, 1.0, 0.25}, {10.5, 1.0, -0.5}};
  // d = 0.25, -0.5: Ru = 100 * 0.75 / 11.5; Rw = 100 sqrt(0.3125 / 102.25); N - n = 1.
  o.statistics = {100.0 * 0.75 / 11.5, 100.0 * std::sqrt(0.3125 / 102.25), 0.3125, 0.3125, 0.3125, 0.3125, -0.5};
  o.n = 1;
  o.packed[0] = kK0;
  o.cycles = 1;
  o.end = FitEnd::kNotConverged;
  o.tables[0].rescaled = false;
  o.tables[0].rows[kK0] = {160.5, 0.5, 2.0, 0.25, 160.0};

  testing::CapturedConsole c("\n\n");
  writeFitReport(c.console(), data, o, false);

  const std::string warning = "\n\n ****WARNING****NO CONVERGENCE AFTER 15 REFINEMENT CYCLES\n";
  const std::string heading = " PARA REF          NEW            SHIFT            E.S.D.       SHIFT/ERROR\n";
  const std::string row = " Ko      1       160.50000          0.50000          2.00000         0.250000\n";
  const std::string note = "     (ESD'S NOT RESCALED)\n";
  const std::string residuals =
      "\n"
      "       Vobs        Pobs        Pcalc       delP          WT\n"
      "    100.0000      1.5000      1.2500      0.2500          1.00\n"
      "     90.0000     10.0000     10.5000     -0.5000          1.00\n";
  // d = 0.25, -0.5: Ru = 100 * 0.75 / 11.5; Rw = 100 sqrt(0.3125 / 102.25); N - n = 1.
  const std::string statistics =
      "\n"
      "  FITTING STATISTICS FOR 1 PARAMETERS FITTED TO   2 DATA:\n"
      "\n"
      "      Ru=  6.5217%    Rw=  5.5283%\n"
      "      CHI^2 (NON-WEIGHTED)=  0.3125    CHI^2 (WEIGHTED)=   0.3125\n"
      "      SUM(NON-W DIFFS^2)=   0.31250    SUM(W-DIFFS^2)=    0.3125\n"
      "      MAXIMUM DELTA-PRESSURE=-0.500\n";
  const std::string pause = "\n                                                   INPUT <CR> TO CONTINUE";
  EXPECT_EQ(c.out(), warning + "\n                    RESULTS AFTER FINAL REFINEMENT CYCLE\n" + heading + row + note +
                           pause + residuals + pause + statistics);
  EXPECT_EQ(c.logText(), "\n   RESULTS FROM CYCLE  1\n" + heading + row + note + warning + residuals + statistics);
}

// Weights of 1e9 and more print in millions: the row of exactly 1e9 ends in
// "x10^6", the rows just below it and of 1e8 print the weight itself
// (TR2,F10.4,3F12.4,F14.2 and, in millions, 'x10^6' after it).
TEST(Report, ResidualWeightsFromTheMegaWeightOnPrintInMillions) {
  const DataPoint data[] = {{10.0, 298.0, 90.0, 0.0, 0.0, 0.0, {}},
                            {10.0, 298.0, 90.0, 0.0, 0.0, 0.0, {}},
                            {10.0, 298.0, 90.0, 0.0, 0.0, 0.0, {}}};
  FitResult o;
  o.data = {{10.5, 1e9, -0.5}, {10.5, std::nextafter(1e9, 0.0), -0.5}, {10.5, 1e8, -0.5}};
  testing::CapturedConsole c("\n");
  writeResidualTable(c.console(), data, o);
  const std::string rows =
      "     90.0000     10.0000     10.5000     -0.5000       1000.00x10^6\n"
      "     90.0000     10.0000     10.5000     -0.5000 1000000000.00\n"
      "     90.0000     10.0000     10.5000     -0.5000  100000000.00\n";
  EXPECT_EQ(c.out(), "\n       Vobs        Pobs        Pcalc       delP          WT\n" + rows +
                         "\n                                                   INPUT <CR> TO CONTINUE");
}

struct StopCase {
  const char* name;
  FitResult outcome;
  std::string console, log;
};

using testing::stopped;

TEST(Report, ErrorStopsWriteOnlyTheirMessages) {
  const std::string sigma =
      "\n"
      " ***** ERROR IN DATAFILE: SIGMA FOR DATA POINT   7 IS TOO SMALL OR ZERO\n"
      " ***** LEAST-SQUARES CANNOT BE EXECUTED\n";
  const std::string tooFew =
      "\n"
      " ***** TOO FEW DATA FOR THE NUMBER OF REFINED PARAMETERS\n"
      " ***** LEAST-SQUARES CANNOT BE EXECUTED\n";
  const StopCase cases[] = {
      {"sigma", stopped(FitEnd::kSigmaError, 7, true, CholeskiStatus::kInverted), sigma, sigma},
      {"effective variance", stopped(FitEnd::kSigmaError, 7, false, CholeskiStatus::kInverted), sigma, sigma},
      {"negative pivot", stopped(FitEnd::kCholeskiError, 0, false, CholeskiStatus::kNegativeSquareRoot),
       " NEGATIVE SQUARE ROOT\n ****ERROR FROM SUBROUTINE CHOLESKI \n", ""},
      {"zero diagonal", stopped(FitEnd::kCholeskiError, 0, false, CholeskiStatus::kZeroDiagonal),
       " ZERO DIAGONAL ELEMENT\n ****ERROR FROM SUBROUTINE CHOLESKI \n", ""},
      {"too few data", stopped(FitEnd::kTooFewData, 0, false, CholeskiStatus::kInverted), tooFew, tooFew},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::CapturedConsole captured;
    writeFitReport(captured.console(), {}, c.outcome, false);
    EXPECT_EQ(captured.out(), c.console);
    EXPECT_EQ(captured.logText(), c.log);
  }
}

}  // namespace
}  // namespace velkor
