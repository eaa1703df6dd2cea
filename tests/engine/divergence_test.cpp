// The parameters a refinement may not leave: V0 and K0 positive, all seven finite.
#include "engine/divergence.h"

#include <gtest/gtest.h>

#include <limits>

namespace velkor {
namespace {

TEST(ParametersDiverged, OutsideTheirDomain) {
  const EosParams good{100.0, 160.0, 4.0, -0.03, 3e-5, 1e-8, -0.02};
  EXPECT_FALSE(parametersDiverged(good));
  EosParams negativeKp = good;
  negativeKp[kKp] = -4.6;  // only V0 and K0 must stay positive
  EXPECT_FALSE(parametersDiverged(negativeKp));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    int index;
    double value;
  } bad[] = {{kV0, 0.0}, {kV0, -1.0}, {kK0, 0.0},     {kK0, -189.0},  {kV0, nan},   {kK0, nan},
             {kKp, inf}, {kKpp, nan}, {kAlpha0, -inf}, {kAlpha1, nan}, {kDKdT, nan}};
  for (const auto& b : bad) {
    EosParams p = good;
    p[b.index] = b.value;
    EXPECT_TRUE(parametersDiverged(p)) << b.index << " " << b.value;
  }
}

}  // namespace
}  // namespace velkor
