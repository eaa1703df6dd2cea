// The pauses of the console's report of a fit: reportPauses against the
// prompts the report itself writes (fitTexts), for counts of data about the
// pages of 20 residual rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velkor/fit.h"
#include "velkor/report.h"

namespace velkor {
namespace {

int prompts(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("INPUT <CR> TO CONTINUE"); at != std::string::npos;
       at = text.find("INPUT <CR> TO CONTINUE", at + 1))
    ++count;
  return count;
}

TEST(ReportPauses, AreThePromptsOfTheReport) {
  // Points on a Vinet EoS with a little scatter, so that the fit completes.
  const Eos truth{.family = EosFamily::kVinet, .order = 3, .params = {74.7, 160.0, 4.0}};
  for (const int count : {4, 19, 20, 21, 39, 40, 41, 60}) {
    std::vector<DataPoint> data;
    for (int i = 0; i < count; ++i) {
      const double v = 74.7 - 0.1 * i;
      data.push_back({.pressure = pressureAt(truth, v, 298.0) + ((i % 3) - 1) * 0.001, .volume = v});
    }
    const FitProblem problem{.data = data, .start = truth, .refine = {true, true, true}, .sigmaInWeights = {}};
    const FitResult result = fit(problem);
    ASSERT_TRUE(result.completed()) << count;
    EXPECT_EQ(reportPauses(data.size()), prompts(fitTexts(problem, result, "gen.dat").console)) << count;
  }
  EXPECT_EQ(reportPauses(0), 2);
  EXPECT_EQ(reportPauses(20), 3);
  EXPECT_EQ(reportPauses(500), 27);
}

}  // namespace
}  // namespace velkor
