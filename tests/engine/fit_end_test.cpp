// The one name of each way a fit ends: the words every door shows (the
// comparison's table, the Python module's Fit.end and Row.end, the page).
#include <gtest/gtest.h>

#include <string_view>

#include "velkor/fit.h"

namespace velkor {
namespace {

struct EndCase {
  FitEnd end;
  std::string_view name;
};
constexpr EndCase kEnds[] = {
    {FitEnd::kConverged, "converged"},       {FitEnd::kNotConverged, "not converged"},
    {FitEnd::kSigmaError, "sigma error"},    {FitEnd::kCholeskiError, "CHOLESKI error"},
    {FitEnd::kTooFewData, "too few data"},   {FitEnd::kDiverged, "diverged"},
    {FitEnd::kInvalidProblem, "invalid problem"}, {FitEnd::kCancelled, "cancelled"},
};

TEST(FitEndName, EachEndHasItsOneName) {
  for (const EndCase& c : kEnds) EXPECT_EQ(fitEndName(c.end), c.name);
}

// The names of a result the engine made: a problem it does not define, and
// too few data for the parameters refined.
TEST(FitEndName, OfTheEnginesResults) {
  const FitProblem invalid{.data = {}, .start = Eos{.family = EosFamily{7}}, .refine = {}, .sigmaInWeights = {}};
  EXPECT_EQ(fitEndName(fit(invalid).end), "invalid problem");
  const DataPoint point{.pressure = 1.0, .volume = 70.0};
  const std::array<DataPoint, 2> two{point, point};
  const FitProblem few{.data = two,
                       .start = Eos{.family = EosFamily::kVinet, .order = 3, .params = {74.7, 160.0, 4.0}},
                       .refine = {true, true, true},
                       .sigmaInWeights = {}};
  EXPECT_EQ(fitEndName(fit(few).end), "too few data");
}

}  // namespace
}  // namespace velkor
