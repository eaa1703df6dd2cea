// Pressures that an EoS never reaches have no volume: every command that starts
// from a pressure prints "NaN" in the fields built from that volume, never V0
// or numbers derived from it, while zero pressure still gives V0(T) exactly.
// Below the lowest pressure (every family, order and thermal mode: KCAL, FCAL,
// ESD) and above the highest pressure of an EoS that softens under compression
// (small K': VCAL, PVCAL, FFCAL, VDP, which take no negative pressure).
#include <cmath>
#include <memory>
#include <string>

#include "calc/calc.h"
#include "support/scratch_folder.h"
#include "support/session.h"
#include "eos/eos_states.h"
#include "state/run_state.h"
#include "velkor/eos.h"

namespace velkor {
namespace {

using test::FamilyOrder;
using test::kFamilyOrders;
using test::kHot;
using testing::fileText;
using testing::hasLine;
using testing::runCommand;

// Below the lowest pressure of every EoS of eos_states.h (Murnaghan's closed
// form has a negative base below -K0/K' = -37.2).
constexpr double kBelowReach = -99.9;
constexpr const char* kBelowReachText = "-99.9";

std::unique_ptr<RunState> loaded(FamilyOrder fo, int thermal) { return testing::stateWith(test::makeEos(fo, thermal)); }

class NoVolume : public testing::ScratchFolder {};

TEST_F(NoVolume, BelowTheLowestPressureEveryCommandPrintsNaN) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const int thermal : {0, 1}) {
      const std::string what = test::describe(fo, thermal);
      auto s = loaded(fo, thermal);
      const double t = thermal == 1 ? kHot : test::kTref;
      ASSERT_TRUE(std::isnan(volumeAt(s->eos, kBelowReach, t))) << what;

      // KCAL works at Tref.
      const std::string kcal = runCommand(runKcal, *s, std::string("N\np\n") + kBelowReachText + "\np\n0\nX\n");
      // Murnaghan's K' is the parameter K' at every volume.
      const std::string kp = fo.family == EosFamily::kMurnaghan ? "   4.300" : "     NaN";
      EXPECT_TRUE(hasLine(kcal, "           AT P = -99.9000 VOL =        NaN K =      NaN KP = " + kp)) << what << kcal;
      EXPECT_NE(kcal.find("\n           AT P =   0.0000 VOL =  100.00000 K = "), std::string::npos) << what << kcal;

      // FCAL's EoS mode (no strain for Murnaghan).
      if (fo.family != EosFamily::kMurnaghan) {
        const std::string fcal = runCommand(runFcal, *s, std::string("E\nN\np\n") + kBelowReachText + "\nX\n");
        EXPECT_TRUE(hasLine(fcal, "           AT P = -99.9000 VOL =        NaN V/Vo =      NaN")) << what << fcal;
        EXPECT_TRUE(hasLine(fcal, "              f =      NaN F =      NaN")) << what << fcal;
      }

      // ESD after a fit (isothermal volume data only).
      if (thermal == 0) {
        s->covariance = test::correlatedCovariance();
        s->covarianceValid = 1;
        const std::string esd = runCommand(runEsd, *s, std::string(kBelowReachText) + "\nx\n");
        EXPECT_TRUE(hasLine(esd, "          THE VAR-COVAR MATRIX AT P =****** IS:")) << what << esd;
        EXPECT_NE(esd.find("\n V          NaN      NaN      NaN"), std::string::npos) << what << esd;
        EXPECT_NE(esd.find("\n K          NaN      NaN      NaN"), std::string::npos) << what << esd;
      }
    }
  }
}

// EoS with a highest pressure: Birch-Murnaghan with K' = 2.5 (the case of a
// user's report, V0 74.7, K0 160), Natural Strain with K' = 1.
struct Capped {
  FamilyOrder fo;
  double kp;
};
constexpr Capped kCapped[] = {{{EosFamily::kBirchMurnaghan, 3}, 2.5}, {{EosFamily::kBirchMurnaghan, 4}, 2.5},
                              {{EosFamily::kNaturalStrain, 3}, 1.0},  {{EosFamily::kNaturalStrain, 4}, 1.0}};

TEST_F(NoVolume, AboveTheHighestPressureTablesAndIntegralsPrintNaN) {
  int file = 0;
  for (const Capped& cap : kCapped) {
    for (const int thermal : {0, 1}) {
      const std::string what = test::describe(cap.fo, thermal);
      auto s = loaded(cap.fo, thermal);
      s->eos.params[kV0] = 74.7;
      s->eos.params[kKp] = cap.kp;
      s->eos = withImpliedValues(s->eos);
      const double t = thermal == 1 ? kHot : test::kTref;
      ASSERT_FALSE(std::isnan(volumeAt(s->eos, 0.0, t))) << what;
      ASSERT_TRUE(std::isnan(volumeAt(s->eos, 400.0, t))) << what;
      ASSERT_TRUE(std::isnan(volumeAt(s->eos, 400.0, test::kTref))) << what;  // FFCAL's temperature

      // VCAL at 400 and at 0, without a fit (the ESD stays 0) and, isothermal, with one.
      const std::string at = thermal == 1 ? std::string(",800\n") : std::string("\n");
      const std::string vcal = runCommand(runVcal, *s, "N\n400" + at + "0" + at + "-1\n");
      EXPECT_TRUE(hasLine(vcal, "              VOLUME IS        NaN   ESD =    0.00000")) << what << vcal;
      // V0(800) = 74.7 exp(3e-5 (800 - 298) + 1e-8 (800^2 - 298^2) / 2) = 76.04278
      const std::string v0 = thermal == 1 ? "  76.04278" : "  74.70000";
      EXPECT_TRUE(hasLine(vcal, "              VOLUME IS " + v0 + "   ESD =    0.00000")) << what << vcal;
      if (thermal == 0) {
        s->covariance = test::correlatedCovariance();
        s->covarianceValid = 1;
        const std::string withSigma = runCommand(runVcal, *s, "N\n400\n-1\n");
        EXPECT_TRUE(hasLine(withSigma, "              VOLUME IS        NaN   ESD =        NaN")) << what << withSigma;
        s->covarianceValid = 0;
      }

      // PVCAL 0 to 400 by 50: every row is written; those without a volume hold NaN in every field but P.
      const std::string pv = "pv" + std::to_string(++file) + ".csv";
      runCommand(runPvcal, *s, "N\n" + pv + "\n400,50\n" + (thermal == 1 ? "800\n" : ""));
      const auto rows = testing::linesOf(fileText(pv));
      ASSERT_EQ(rows.size(), 2u + 9u) << what;
      EXPECT_EQ(rows[2].substr(0, 17), "  0.000," + std::string(thermal == 1 ? " 76.04278" : " 74.70000")) << what;
      EXPECT_EQ(rows.back(), "400.000,      NaN,      NaN,      NaN,      NaN,      NaN,      NaN") << what;
      int noVolume = 0;
      for (std::size_t r = 3; r < rows.size(); ++r) {
        const double p = 50.0 * static_cast<double>(r - 2);
        const bool none = std::isnan(volumeAt(s->eos, p, t));
        noVolume += none ? 1 : 0;
        if (none) {
          EXPECT_EQ(rows[r].substr(7), ",      NaN,      NaN,      NaN,      NaN,      NaN,      NaN") << what;
        }
        EXPECT_EQ(rows[r].find(" 74.70000"), std::string::npos) << what << rows[r];
      }
      EXPECT_GE(noVolume, 1) << what;

      // FFCAL's pressure branch, same pressures.
      const std::string ff = "ff" + std::to_string(file) + ".csv";
      runCommand(runFfcal, *s, "N\n" + ff + "\np\n400,50\n");
      const auto points = testing::linesOf(fileText(ff));
      ASSERT_EQ(points.size(), 9u) << what;
      EXPECT_EQ(points.front().substr(0, 10), "0.0000000,") << what;
      EXPECT_EQ(points.back(), "      NaN,      NaN") << what;

      // VDP to 400: the integrand has no value there, so the integral never settles.
      const std::string vdp = runCommand(runVdp, *s, std::string("N\n") + (thermal == 1 ? "400,800\n0,0\n" : "400\n0\n"));
      EXPECT_TRUE(hasLine(vdp, "           INTEGRAL TO P = 400.00 IS:        NaN WITH 17 ITERATIONS")) << what << vdp;
    }
  }
}

}  // namespace
}  // namespace velkor
