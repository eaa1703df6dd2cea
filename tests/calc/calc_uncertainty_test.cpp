// The uncertainty lines of PCAL, VCAL, PVCAL and ESD after a kept fit, checked
// against gradients worked out in closed form for the Murnaghan EoS, and their
// absence without a valid matrix. The run state is set up directly: parameters
// loaded (the entry is answered "no change") and a known covariance matrix.
#include <cmath>
#include <string>

#include "calc/calc.h"
#include "support/scratch_folder.h"
#include "support/session.h"
#include "state/run_state.h"
#include "velkor/eos.h"
#include "text/format.h"

namespace velkor {
namespace {

using testing::fileText;
using testing::hasLine;
using testing::runCommand;

constexpr double kV0Value = 100.0, kK0Value = 100.0, kKpValue = 4.0;

// sigma(V0) 0.2, sigma(K0) 2, sigma(K') 0.1 with correlations 0.25, 0.25, -0.75.
Matrix7 knownCovariance() {
  Matrix7 c{};
  c[kV0][kV0] = 0.04;
  c[kK0][kK0] = 4.0;
  c[kKp][kKp] = 0.01;
  c[kV0][kK0] = c[kK0][kV0] = 0.2;
  c[kV0][kKp] = c[kKp][kV0] = 0.005;
  c[kK0][kKp] = c[kKp][kK0] = -0.15;
  return c;
}

RunState fittedMurnaghan(EosFamily family = EosFamily::kMurnaghan) {
  RunState s;
  s.eos.family = family;
  s.eos.order = 3;
  s.eos.params[kV0] = kV0Value;
  s.eos.params[kK0] = kK0Value;
  s.eos.params[kKp] = kKpValue;
  s.eos = withImpliedValues(s.eos);
  s.paramsLoaded = 1;
  s.covarianceValid = 1;
  s.covariance = knownCovariance();
  return s;
}

double quadratic(const std::array<double, 3>& g, const Matrix7& c) {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) sum += g[i] * c[i][j] * g[j];
  return sum;
}

std::string field(double x, int w, int d) {
  std::string s;
  fixedField(s, x, w, d);
  return s;
}

// Murnaghan: P = K0/K' (X^K' - 1), X = V0/V.
std::array<double, 3> pressureGradient(double v) {
  const double x = kV0Value / v, xk = std::pow(x, kKpValue);
  return {kK0Value * std::pow(x, kKpValue - 1.0) / v, (xk - 1.0) / kKpValue,
          -kK0Value / (kKpValue * kKpValue) * (xk - 1.0) + kK0Value / kKpValue * xk * std::log(x)};
}

// Murnaghan: V = V0 b^(-1/K'), b = 1 + K' P / K0.
double murnaghanVolume(double p) { return kV0Value * std::pow(1.0 + kKpValue * p / kK0Value, -1.0 / kKpValue); }
std::array<double, 3> volumeGradient(double p) {
  const double b = 1.0 + kKpValue * p / kK0Value, v = murnaghanVolume(p);
  return {std::pow(b, -1.0 / kKpValue), kV0Value * std::pow(b, -1.0 / kKpValue - 1.0) * p / (kK0Value * kK0Value),
          v * (std::log(b) / (kKpValue * kKpValue) - p / kK0Value / (kKpValue * b))};
}

std::string uncertaintyLine(double sigma) {
  return "            ESTIMATED UNCERTAINTY IN P = " + field(sigma, 7, 3) + " FROM ESD(PARAMS)";
}

TEST(UncertaintyTest, PcalFollowsEveryPressureWithItsPropagatedUncertainty) {
  RunState s = fittedMurnaghan();
  const std::string out = runCommand(runPcal, s, "N\n90\n70\n\n");
  for (const double v : {90.0, 70.0})
    EXPECT_TRUE(hasLine(out, uncertaintyLine(std::sqrt(quadratic(pressureGradient(v), s.covariance))))) << v;
}

TEST(UncertaintyTest, PcalWithOnlyK0RefinedScalesThePressureForEveryFamily) {
  // The pressure of Murnaghan, third-order Birch-Murnaghan and Natural Strain, and
  // of Vinet, is proportional to K0, so sigma(P) = |P| / K0 sigma(K0).
  for (const EosFamily family : {EosFamily::kMurnaghan, EosFamily::kBirchMurnaghan, EosFamily::kVinet, EosFamily::kNaturalStrain}) {
    RunState s = fittedMurnaghan(family);
    s.covariance = Matrix7{};
    s.covariance[kK0][kK0] = 9.0;
    const std::string out = runCommand(runPcal, s, "N\n85\n\n");
    const double p = pressureAt(s.eos, 85.0, s.eos.tref);
    EXPECT_TRUE(hasLine(out, uncertaintyLine(std::fabs(p) / kK0Value * 3.0))) << static_cast<int>(family);
  }
}

TEST(UncertaintyTest, VcalShowsTheUncertaintyOfTheVolumeOrOfTheEdge) {
  RunState s = fittedMurnaghan();
  std::string out = runCommand(runVcal, s, "N\n10\n0\n-1\n");
  const double sigma10 = std::sqrt(quadratic(volumeGradient(10.0), s.covariance));
  EXPECT_TRUE(hasLine(out, "              VOLUME IS " + field(murnaghanVolume(10.0), 10, 5) + "   ESD = " +
                               field(sigma10, 10, 5)));
  // At zero pressure the volume is V0 for every K0 and K': the ESD of V0.
  EXPECT_TRUE(hasLine(out, "              VOLUME IS  100.00000   ESD =    0.20000"));

  // Linear mode, a0 = 100^(1/3): sigma(a) = sigma(V) / (3 a^2).
  s.eos.linear = 1;
  out = runCommand(runVcal, s, "N\n10\n-1\n");
  const double a = std::pow(murnaghanVolume(10.0), 1.0 / 3.0);
  EXPECT_TRUE(hasLine(out, "              LENGTH IS " + field(a, 10, 5) + "   ESD = " + field(sigma10 / (3.0 * a * a), 10, 5)));
}

TEST(UncertaintyTest, WithoutAValidMatrixNoUncertaintyIsShown) {
  RunState s = fittedMurnaghan();
  s.covarianceValid = 0;
  std::string out = runCommand(runPcal, s, "N\n90\n\n");
  EXPECT_EQ(out.find("UNCERTAINTY"), std::string::npos);
  out = runCommand(runVcal, s, "N\n10\n-1\n");
  EXPECT_TRUE(hasLine(out, "              VOLUME IS " + field(murnaghanVolume(10.0), 10, 5) + "   ESD =    0.00000"));
}

TEST(UncertaintyTest, ChangingTheParametersDropsTheMatrix) {
  RunState s = fittedMurnaghan();
  const std::string out = runCommand(runPcal, s, "Y\n0\n1\n\n\n\nN\n90\n\n");
  EXPECT_EQ(s.covarianceValid, 0);
  EXPECT_EQ(out.find("UNCERTAINTY"), std::string::npos);
}

class PvcalUncertaintyTest : public testing::ScratchFolder {};

TEST_F(PvcalUncertaintyTest, RowsCarryTheSigmasOfVolumeKAndKprime) {
  RunState s = fittedMurnaghan();
  runCommand(runPvcal, s, "N\nsig.csv\n10,10\n");
  const auto lines = testing::linesOf(fileText("sig.csv"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "          Murnaghan           ");
  EXPECT_EQ(lines[1], "  Press   Volume    sigV       K       sigK     Kprime  sigKp   Kpp        f        F");
  // Murnaghan: K = K0 + K' P, so dK/d(V0, K0, K') = (0, 1, P); K' is the parameter itself.
  const auto row = [&](double p) {
    const double sigmaK = std::sqrt(quadratic({0.0, 1.0, p}, s.covariance));
    return field(p, 7, 3) + "," + field(murnaghanVolume(p), 9, 5) + "," +
           field(std::sqrt(quadratic(volumeGradient(p), s.covariance)), 8, 5) + "," +
           field(kK0Value + kKpValue * p, 9, 4) + "," + field(sigmaK, 7, 4) + "," + field(kKpValue, 9, 4) + "," +
           field(0.1, 7, 4) + "," + field(0.0, 7, 4) + ",      NaN,      NaN";
  };
  EXPECT_EQ(lines[2], row(0.0));
  EXPECT_EQ(lines[3], row(10.0));
}

TEST_F(PvcalUncertaintyTest, WithoutAValidMatrixTheTableHasNoSigmaColumns) {
  RunState s = fittedMurnaghan();
  s.covarianceValid = 0;
  runCommand(runPvcal, s, "N\nplain.csv\n10,10\n");
  const auto lines = testing::linesOf(fileText("plain.csv"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "  Press   Volume     K        Kprime    Kpp       f       F");
  EXPECT_EQ(lines[3], " 10.000," + field(murnaghanVolume(10.0), 9, 5) + ",140.00000,  4.00000,  0.00000,      NaN,      NaN");
}

TEST(EsdTest, ShowsTheFittedBlockThenRepeatsItsEsdsAtZeroPressure) {
  RunState s = fittedMurnaghan();
  const std::string out = runCommand(runEsd, s, " x\n0\n10\nx5\n");
  const auto row = [&](const std::string& label, double value, int i, const Matrix7& m) {
    std::string line = " " + label + field(value, 9, 4) + field(std::sqrt(m[i][i]), 9, 4) + " ";
    for (int j = 0; j < 4; ++j) line += field(m[i][j], 8, 5);
    return line;
  };
  const Matrix7& c = s.covariance;
  EXPECT_TRUE(hasLine(out, "ESDTRANS>   DATA WAS FITTED WITH A Murnaghan            EOS"));
  EXPECT_TRUE(hasLine(out, "               THE FITTED VALUES AND VAR-COVAR MATRIX IS: "));
  EXPECT_TRUE(hasLine(out, "    PARAMETERS     ESD    Vo      Ko      Kp      Kpp     Alph0   Alph1   dK/dT"));
  EXPECT_TRUE(hasLine(out, row("Vo   ", 100.0, kV0, c)));
  EXPECT_TRUE(hasLine(out, row("Ko   ", 100.0, kK0, c)));
  EXPECT_TRUE(hasLine(out, row("Kp   ", 4.0, kKp, c)));
  EXPECT_TRUE(hasLine(out, row("Kpp  ", 0.0, kKpp, c)));

  // At P = 0: V = V0, K = K0, K' = K', so the derived matrix is the fitted block.
  EXPECT_TRUE(hasLine(out, "          THE VAR-COVAR MATRIX AT P = 0.000 IS:"));
  EXPECT_TRUE(hasLine(out, "    PARAMETERS     ESD    V       K       Kp   " + std::string(32, ' ')));
  EXPECT_TRUE(hasLine(out, row("V    ", 100.0, kV0, c)));
  EXPECT_TRUE(hasLine(out, row("K    ", 100.0, kK0, c)));
  EXPECT_TRUE(hasLine(out, row("Kp   ", 4.0, kKp, c)));
  EXPECT_TRUE(hasLine(out, row("     ", 0.0, kKpp, Matrix7{})));

  // At P = 10: the volume row from the closed-form gradient; K = K0 + K' P.
  EXPECT_TRUE(hasLine(out, "          THE VAR-COVAR MATRIX AT P =10.000 IS:"));
  const std::array<double, 3> gv = volumeGradient(10.0), gk{0.0, 1.0, 10.0}, gkp{0.0, 0.0, 1.0};
  Matrix7 m{};
  const std::array<std::array<double, 3>, 3> g{gv, gk, gkp};
  for (int r = 0; r < 3; ++r)
    for (int q = 0; q < 3; ++q)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[r][q] += g[r][i] * c[i][j] * g[q][j];
  EXPECT_TRUE(hasLine(out, row("V    ", murnaghanVolume(10.0), 0, m)));
  EXPECT_TRUE(hasLine(out, row("K    ", 140.0, 1, m)));
  EXPECT_TRUE(hasLine(out, row("Kp   ", 4.0, 2, m)));

  // " x" is not a number and not x: the prompt comes back; "x5" ends the command.
  EXPECT_EQ(testing::countOf(out, "ESDTRANS>  INPUT PRESSURE (X TO EXIT):"), 4u);
  EXPECT_EQ(testing::countOf(out, "THE VAR-COVAR MATRIX AT P"), 2u);
  // The command leaves the run state as it found it.
  EXPECT_EQ(s.eos.params[kV0], kV0Value);
  EXPECT_EQ(s.eos.params[kK0], kK0Value);
  EXPECT_EQ(s.eos.params[kKp], kKpValue);
}

}  // namespace
}  // namespace velkor
