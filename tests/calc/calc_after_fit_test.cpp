// The calculation commands after a real least-squares fit: a Birch-Murnaghan
// fit of twelve synthetic points (pressures of V0 = 100, K0 = 160, K' = 4.3 with
// a small pattern of errors) is kept, and the uncertainties the commands print
// must follow from the matrix the fit left, by identities that hold for any fit:
// at zero pressure the derived matrix of V, K, K' is the fitted block of V0, K0,
// K'; sigma(V) at P = 0 is sigma(V0); sigma(P) at V0 is K0 / V0 sigma(V0). A fit
// that is not kept leaves no uncertainties anywhere.
#include <cmath>
#include <fstream>
#include <iomanip>
#include <string>

#include "calc/calc.h"
#include "support/scratch_folder.h"
#include "support/session.h"
#include "data/data.h"
#include "fit/fit.h"
#include "text/format.h"

namespace velkor {
namespace {

using testing::hasLine;
using testing::linesOf;

class CalcAfterFit : public testing::ScratchFolder {
 protected:
  // READ and FIT in one console session; the answer to the update question is given.
  std::string readAndFit(RunState& s, char keep) {
    std::ofstream data("bm.dat");
    data << "TITLE twelve points\nFORMAT PRESS VOLUME\n";
    const double pressure[] = {-0.1,    1.9824,  4.1954,  6.2979,  8.7996,  11.2112,
                               14.0439, 17.0602, 20.0232, 23.4474, 26.8487, 30.7439};
    // Every value with its decimal point: a number without one has implied decimals.
    data << std::fixed << std::setprecision(4);
    for (int k = 0; k < 12; ++k) data << pressure[k] << ',' << 100.0 - 1.2 * k << '\n';
    data.close();
    const std::string answers = std::string("bm.dat\n") + "fit.log\n0\n2\n3\n100\n160\n4\nN\ny\ny\ny\n\n\n" + keep + "\nn\n";
    std::istringstream in(answers);
    std::ostringstream out;
    Console c(in, out);
    runRead(s, c);
    runFit(s, c);
    return out.str();
  }
};

std::string field(double x, int w, int d) {
  std::string text;
  fixedField(text, x, w, d);
  return text;
}

TEST_F(CalcAfterFit, AKeptFitGivesUncertaintiesThatFollowFromItsMatrix) {
  RunState s;
  readAndFit(s, 'y');
  ASSERT_EQ(s.covarianceValid, 1);
  const double sigmaV0 = std::sqrt(s.covariance[kV0][kV0]);
  ASSERT_GT(sigmaV0, 0.0);

  // ESD: the rows V, K, Kp at P = 0 repeat the rows Vo, Ko, Kp after their labels.
  const auto esd = linesOf(testing::runCommand(runEsd, s, "0\nx\n"));
  std::size_t fitted = 0, atZero = 0;
  for (std::size_t i = 0; i < esd.size(); ++i) {
    if (esd[i].find("PARAMETERS     ESD    Vo") != std::string::npos) fitted = i + 1;
    if (esd[i].find("THE VAR-COVAR MATRIX AT P = 0.000 IS:") != std::string::npos) atZero = i + 2;
  }
  ASSERT_GT(fitted, 0u);
  ASSERT_GT(atZero, 0u);
  ASSERT_LT(atZero + 3, esd.size() + 1);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(esd[fitted + r].substr(6), esd[atZero + r].substr(6)) << r;

  // VCAL at P = 0: the volume is V0 and its ESD that of V0.
  const std::string vcal = testing::runCommand(runVcal, s, "N\n0\n-1\n");
  EXPECT_TRUE(hasLine(vcal, "              VOLUME IS " + field(s.eos.params[kV0], 10, 5) + "   ESD = " + field(sigmaV0, 10, 5)));

  // PCAL at V0 (to the ten characters an answer holds): only V0 moves the pressure there.
  const std::string pcal = testing::runCommand(runPcal, s, "N\n" + field(s.eos.params[kV0], 10, 6) + "\n\n");
  EXPECT_TRUE(hasLine(pcal, "            ESTIMATED UNCERTAINTY IN P = " + field(s.eos.params[kK0] / s.eos.params[kV0] * sigmaV0, 7, 3) +
                                " FROM ESD(PARAMS)"));
}

TEST_F(CalcAfterFit, AFitThatIsNotKeptLeavesNoUncertainties) {
  RunState s;
  readAndFit(s, 'n');
  ASSERT_EQ(s.covarianceValid, 0);
  EXPECT_EQ(testing::runCommand(runPcal, s, "N\n95\n\n").find("UNCERTAINTY"), std::string::npos);
  EXPECT_NE(testing::runCommand(runVcal, s, "N\n10\n-1\n").find("   ESD =    0.00000"), std::string::npos);
  EXPECT_EQ(testing::runCommand(runEsd, s, ""), "          ****YOU NEED TO PERFORM A LEAST-SQUARES FIT\n");
}

}  // namespace
}  // namespace velkor
