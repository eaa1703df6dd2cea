// The end of a FIT pass: the update question keeps the fit or leaves the run
// state as it was, and only a kept, completed fit makes the covariance valid.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "fit/fit.h"
#include "velkor/eos.h"

namespace velkor {
namespace {

// Birch-Murnaghan of order 3 with parameters loaded (the entry is answered no)
// and ten data with sigma P, off the EoS by a fixed pattern.
std::unique_ptr<RunState> loaded() {
  auto s = std::make_unique<RunState>();
  s->eos.params = {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0};
  s->eos = withImpliedValues(s->eos);
  s->paramsLoaded = 1;
  s->dataLoaded = 1;
  s->data.count = 10;
  s->data.sigmaPresent = {1, 0, 0};
  const double pattern[] = {0.02, -0.03, 0.01, 0.0, -0.01};
  for (int k = 0; k < 10; ++k) {
    DataPoint& p = s->data.point[k];
    p.volume = 100.0 - 1.5 * k;
    p.temperature = s->eos.tref;
    p.pressure = pressureAt(s->eos, p.volume, p.temperature) + pattern[k % 5];
    p.sigmaP = 0.05;
  }
  s->eos.params[kK0] = 150.0;  // the starting value
  s->covarianceValid = 1;  // from some earlier fit
  s->covariance[0][0] = 7.0;
  s->refined = {false, true, false, false, false, false, false};
  return s;
}

struct UpdateCase {
  const char* name;
  bool sigmaError;   // datum 3 has a sigma P of 0: the engine stops in cycle 1
  const char* answer;  // to the update question
  bool kept;
  int covarianceValid;
};

TEST(FitDialogue, UpdateQuestionKeepsOrRestores) {
  const UpdateCase cases[] = {
      {"completed, yes", false, "y", true, 1},
      {"completed, no", false, "N", false, 0},
      {"completed, empty answer", false, "", false, 0},
      {"error stop, yes", true, "Y", true, 0},
      {"error stop, no", true, "n", false, 0},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = loaded();
    if (c.sigmaError) s->data.point[2].sigmaP = 0.0;
    const EosParams start = s->eos.params;
    const Matrix7 oldCovariance = s->covariance;
    // Entry: no change. Refine V0, K0, K'; sigma P in the weights; two pauses
    // (after the final table, after the ten residuals) unless the engine stopped.
    std::string input = "n\ny\ny\ny\ny\n";
    if (!c.sigmaError) input += "\n\n";
    input += std::string(c.answer) + "\nn\n";
    std::istringstream in(input);
    std::ostringstream out;
    Console console(in, out);
    console.openMemoryLog();  // a log open with no file behind it
    runFit(*s, console);
    EXPECT_EQ(s->covarianceValid, c.covarianceValid);
    // Only a kept fit reaches the run state: its refined flags with its parameters.
    EXPECT_EQ(s->refined, c.kept ? (std::array<bool, kParamCount>{true, true, true, false, false, false, false})
                                 : (std::array<bool, kParamCount>{false, true, false, false, false, false, false}));
    if (c.kept && !c.sigmaError) {
      EXPECT_NEAR(s->eos.params[kK0], 160.0, 2.0);  // refined away from the start
      EXPECT_NE(s->covariance, oldCovariance);
    } else {
      EXPECT_EQ(s->eos.params, start);  // restored, or never changed by a stopped engine
    }
    if (c.sigmaError) {
      EXPECT_EQ(s->covariance, oldCovariance);
    }
    EXPECT_TRUE(in.eof() || in.peek() == EOF);  // every answer was read, none left over
  }
}

}  // namespace
}  // namespace velkor
