// The rows and the matrix of a fit in the units a reader sees, worked out by
// hand on a small cell-edge result: the V0 row shows the edge a0 = V0^(1/3),
// its ESD sV0 / (3 a0^2) and the change of the edge; the V0 row and column of
// the matrix are divided by (a0 3) a0; the other parameters carry their
// display factors.
#include "velkor/report.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velkor {
namespace {

constexpr EosParams kScale{1.0, 1.0, 1.0, 1.0, 100000.0, 100000000.0, 1.0};

// V0, K0 and alpha0 refined in one cycle of a thermal cell-edge fit. V0 went
// from 1 (the edge 1) to 8 (the edge 2) with an ESD of 1.2.
FitResult cellEdgeResult() {
  FitResult r;
  r.eos.linear = true;
  r.eos.thermal = true;
  r.n = 3;
  r.packed = {kV0, kK0, kAlpha0};
  r.refined = {true, true, false, false, true, false, false};
  r.cycles = 1;
  r.tables[0].rows[kV0] = {8.0, 7.0, 1.2, 7.0 / 1.2, 1.0};
  r.tables[0].rows[kK0] = {160.0, 2.0, 4.0, 0.5, 158.0};
  r.tables[0].rows[kAlpha0] = {3e-5, 1e-6, 2e-6, 0.5, 2.9e-5};
  r.fitScale = 2.0;
  r.inverse.n = 3;
  r.inverse(0, 0) = 0.72;
  r.inverse(0, 1) = r.inverse(1, 0) = 0.3;
  r.inverse(1, 1) = 2.0;
  r.inverse(0, 2) = r.inverse(2, 0) = 6e-7;
  r.inverse(1, 2) = r.inverse(2, 1) = 1e-6;
  r.inverse(2, 2) = 1e-12;
  return r;
}

TEST(ShownRow, TheV0RowOfACellEdgeFitShowsTheEdge) {
  const FitResult r = cellEdgeResult();
  // a0 = 8^(1/3) = 2; ESD 1.2 / (3 2^2) = 0.1; shift 2 - 1 = 1; ratio 1 / 0.1 = 10.
  const ShownRow v0 = shownRow(r, r.tables[0], kV0, kScale[kV0]);
  EXPECT_EQ(v0.value, 2.0);
  EXPECT_DOUBLE_EQ(v0.esd, 0.1);
  EXPECT_EQ(v0.shift, 1.0);
  EXPECT_DOUBLE_EQ(v0.ratio, 10.0);
  EXPECT_FALSE(v0.tooLarge);
  // The other rows as the table holds them, times their display factor; the ratio as it is.
  const ShownRow k0 = shownRow(r, r.tables[0], kK0, kScale[kK0]);
  EXPECT_EQ(k0.value, 160.0);
  EXPECT_EQ(k0.shift, 2.0);
  EXPECT_EQ(k0.esd, 4.0);
  EXPECT_EQ(k0.ratio, 0.5);
  const ShownRow alpha0 = shownRow(r, r.tables[0], kAlpha0, kScale[kAlpha0]);
  EXPECT_DOUBLE_EQ(alpha0.value, 3.0);
  EXPECT_DOUBLE_EQ(alpha0.shift, 0.1);
  EXPECT_DOUBLE_EQ(alpha0.esd, 0.2);
  EXPECT_EQ(alpha0.ratio, 0.5);
}

TEST(ShownRow, AFixedEdgeHasNoRatioAndTooLargeLooksAtTheScaledEsd) {
  FitResult r = cellEdgeResult();
  r.refined[kV0] = false;
  r.tables[0].rows[kV0] = {8.0, 0.0, 0.0, 0.0, 8.0};
  const ShownRow fixed = shownRow(r, r.tables[0], kV0, 1.0);
  EXPECT_EQ(fixed.value, 2.0);
  EXPECT_EQ(fixed.shift, 0.0);
  EXPECT_EQ(fixed.esd, 0.0);
  EXPECT_EQ(fixed.ratio, 0.0);
  // An ESD of V0 of 1.2e6 is above 100000, although that of the edge is 1e5.
  r.tables[0].rows[kV0].esd = 1.2e6;
  EXPECT_TRUE(shownRow(r, r.tables[0], kV0, 1.0).tooLarge);
  // alpha0 2e-6 shown x1e5 is 0.2; an ESD of 1.0000001 x1e5 scaled is just above.
  r.tables[0].rows[kAlpha0].esd = 1.0000001;
  EXPECT_TRUE(shownRow(r, r.tables[0], kAlpha0, kScale[kAlpha0]).tooLarge);
  r.tables[0].rows[kAlpha0].esd = 1.0;
  EXPECT_FALSE(shownRow(r, r.tables[0], kAlpha0, kScale[kAlpha0]).tooLarge);  // 100000 is not above
}

TEST(ShownCovariance, TheEdgeRowAndColumnAreInEdgeUnits) {
  const FitResult r = cellEdgeResult();
  // s = 2, d = (2 3) 2 = 12, alpha0 x1e5:
  //   var(a0) = 2 0.72 / 12 / 12 = 0.01        cov(a0, K0) = 2 0.3 / 12 = 0.05
  //   var(K0) = 2 2 = 4                        cov(a0, alpha0) = 2 6e-7 1e5 / 12 = 0.01
  //   cov(K0, alpha0) = 2 1e-6 1e5 = 0.2        var(alpha0) = 2 1e-12 1e10 = 0.02
  const RefinedMatrix m = shownCovariance(r, kScale);
  ASSERT_EQ(m.n, 3);
  const double expected[3][3] = {{0.01, 0.05, 0.01}, {0.05, 4.0, 0.2}, {0.01, 0.2, 0.02}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m(i, j), expected[i][j], 1e-15 * std::fabs(expected[i][j])) << i << "," << j;
  for (int i = 0; i < kParamCount; ++i) {
    for (int j = 0; j < kParamCount; ++j) {
      if (i >= 3 || j >= 3) {
        EXPECT_EQ(m.block[i][j], 0.0) << i << "," << j;
      }
    }
  }
  // A volume fit leaves V0 a volume: var(V0) = 2 0.72.
  FitResult volume = r;
  volume.eos.linear = false;
  EXPECT_NEAR(shownCovariance(volume, kScale)(0, 0), 1.44, 1e-15);
  EXPECT_EQ(shownRow(volume, volume.tables[0], kV0, 1.0).value, 8.0);
}

}  // namespace
}  // namespace velkor
