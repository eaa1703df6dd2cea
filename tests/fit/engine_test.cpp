// The refinement engine on synthetic data made from known parameters: it gives
// the parameters back, agrees with the closed-form weighted least squares of a
// model linear in its one parameter, scales ESDs by the documented rules, and
// stops on its errors without touching the parameters or the covariance.
#include "fit/engine.h"
#include "fit/report_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "eos/eos.h"

namespace velkor {
namespace {

struct Truth {
  int family;
  int order;
  EosParams params;
};

// A run state holding N data of the truth at volumes from V0 down to 0.8 V0,
// with sigma P of 0.01 and the given temperatures (cycled). Noise (a fixed
// pattern of +-1, -2, +1 ...) times noise is added to the pressures.
std::unique_ptr<RunState> synthetic(const Truth& truth, int count, std::vector<double> temperatures = {},
                                    double noise = 0.0, double sigmaP = 0.01) {
  auto s = std::make_unique<RunState>();
  s->eosType = truth.family;
  s->eosOrder = truth.order;
  s->params = truth.params;
  s->thermalMode = temperatures.empty() ? 0 : 1;
  s->paramsLoaded = 1;
  s->dataLoaded = 1;
  s->data.count = count;
  s->data.sigmaPresent = {1, 0, 0};
  for (int k = 0; k < count; ++k) {
    DataPoint& p = s->data.point[k];
    p.volume = truth.params[kV0] * (1.0 - 0.2 * k / (count - 1));
    p.temperature = temperatures.empty() ? s->Tref : temperatures[k % temperatures.size()];
    const double pattern[] = {1.0, -2.0, 1.0, 0.5, -0.5};
    p.pressure = pressureAt(*s, p.volume, p.temperature) + noise * pattern[k % 5];
    p.sigmaP = sigmaP;
  }
  s->sigmaInWeights = {1, 0, 0};
  return s;
}

void refineOnly(RunState& s, std::initializer_list<int> which) {
  s.refined.fill(0);
  s.shown.fill(0);
  for (int i : which) s.refined[i] = s.shown[i] = 1;
}

struct RecoveryCase {
  const char* name;
  Truth truth;
  std::vector<int> refined;
  std::vector<double> temperatures;  // empty: isothermal
};

// Noise-free data and a start off by a few per cent in every refined parameter.
TEST(Engine, RecoversTheParametersThatMadeTheData) {
  const EosParams base{100.0, 160.0, 4.5, -0.04, 3e-5, 1e-8, -0.02};
  const std::vector<double> hot{298.0, 500.0, 700.0, 900.0, 1100.0};
  const RecoveryCase cases[] = {
      {"Murnaghan", {kMurnaghan, 3, base}, {kV0, kK0, kKp}, {}},
      {"Birch-Murnaghan 2", {kBirchMurnaghan, 2, base}, {kV0, kK0}, {}},
      {"Birch-Murnaghan 3", {kBirchMurnaghan, 3, base}, {kV0, kK0, kKp}, {}},
      {"Birch-Murnaghan 4", {kBirchMurnaghan, 4, base}, {kV0, kK0, kKp, kKpp}, {}},
      {"Vinet", {kVinet, 3, base}, {kV0, kK0, kKp}, {}},
      {"Natural Strain 2", {kNaturalStrain, 2, base}, {kV0, kK0}, {}},
      {"Natural Strain 3", {kNaturalStrain, 3, base}, {kV0, kK0, kKp}, {}},
      {"Natural Strain 4", {kNaturalStrain, 4, base}, {kV0, kK0, kKp, kKpp}, {}},
      {"thermal Birch-Murnaghan 3", {kBirchMurnaghan, 3, base}, {kV0, kK0, kKp, kAlpha0, kAlpha1, kDKdT}, hot},
      {"thermal Vinet, dK/dT and alpha0", {kVinet, 3, base}, {kV0, kK0, kAlpha0, kDKdT}, hot},
      {"thermal Natural Strain 4, all seven", {kNaturalStrain, 4, base},
       {kV0, kK0, kKp, kKpp, kAlpha0, kAlpha1, kDKdT}, hot},
  };
  for (const RecoveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = synthetic(c.truth, 60, c.temperatures);
    applyImpliedKpp(*s);  // a truncated EoS carries its implied K'' (and K')
    const EosParams truth = s->params;
    s->refined.fill(0);
    for (int i : c.refined) {
      s->refined[i] = 1;
      s->params[i] *= i == kKp ? 1.05 : 1.02;
    }
    const FitOutcome o = refineParameters(*s);
    EXPECT_EQ(o.end, FitEnd::kConverged);
    EXPECT_EQ(o.n, static_cast<int>(c.refined.size()));
    for (int i = 0; i < kParamCount; ++i) EXPECT_NEAR(s->params[i], truth[i], 1e-8 * std::fabs(truth[i])) << i;
  }
}

// Birch-Murnaghan of order 2 is linear in K0: P = K0 f(V) with f = 3/2 (X^7/3 - X^5/3).
// One Gauss-Newton step reaches the weighted least-squares K0 = sum w f P / sum w f^2,
// whose variance is s / sum w f^2, s being the ESD scale factor. The table covers the
// scaling rules: unit weights always rescale; sigma weights only above chi^2 = 1.
struct ScalingCase {
  const char* name;
  double sigmaP;  // 0: unit weights
  double noise;
  bool chiSquaredAboveOne;
  bool rescaled;
};

TEST(Engine, OneLinearParameterMatchesTheClosedFormWeightedLeastSquares) {
  const ScalingCase cases[] = {
      {"unit weights, chi^2 far below 1", 0.0, 0.001, false, true},
      {"unit weights, chi^2 above 1", 0.0, 3.0, true, true},
      {"sigma weights, chi^2 above 1", 0.01, 0.05, true, true},
      {"sigma weights, chi^2 below 1", 0.5, 0.05, false, false},
  };
  for (const ScalingCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = synthetic({kBirchMurnaghan, 2, {100.0, 160.0, 4.0, 0.0, 0.0, 0.0, 0.0}}, 25, {}, c.noise, c.sigmaP);
    for (int k = 0; k < 25; ++k) s->data.point[k].sigmaP = c.sigmaP * (1.0 + 0.1 * (k % 3));
    if (c.sigmaP == 0.0) s->sigmaInWeights = {0, 0, 0};
    refineOnly(*s, {kK0});
    s->params[kK0] = 120.0;

    double swff = 0.0, swfp = 0.0;
    std::vector<double> f(25), w(25);
    for (int k = 0; k < 25; ++k) {
      const DataPoint& p = s->data.point[k];
      const double x = 100.0 / p.volume;
      f[k] = 1.5 * (std::pow(x, 7.0 / 3.0) - std::pow(x, 5.0 / 3.0));
      w[k] = c.sigmaP == 0.0 ? 1.0 : 1.0 / (p.sigmaP * p.sigmaP);
      swff += w[k] * f[k] * f[k];
      swfp += w[k] * f[k] * p.pressure;
    }
    const double k0 = swfp / swff;
    double wss = 0.0;
    for (int k = 0; k < 25; ++k) wss += w[k] * std::pow(s->data.point[k].pressure - k0 * f[k], 2);
    const double chi2 = wss / 24.0;
    ASSERT_EQ(chi2 > 1.0, c.chiSquaredAboveOne);
    const double variance = (c.rescaled ? chi2 : 1.0) / swff;

    const FitOutcome o = refineParameters(*s);
    ASSERT_EQ(o.end, FitEnd::kConverged);
    EXPECT_EQ(o.cycles, 2);  // the first step lands on the solution, the second confirms it
    EXPECT_NEAR(s->params[kK0], k0, 1e-12 * k0);
    EXPECT_EQ(o.last().rescaled, c.rescaled);
    EXPECT_NEAR(s->covariance[kK0][kK0], variance, 1e-9 * variance);
    EXPECT_NEAR(o.last().rows[kK0].esd, std::sqrt(variance), 1e-9 * std::sqrt(variance));
    for (int i = 0; i < kParamCount; ++i) {
      for (int j = 0; j < kParamCount; ++j) {
        if (i != kK0 || j != kK0) {
          EXPECT_EQ(s->covariance[i][j], 0.0);
        }
      }
    }
    // Cycle 1 shows the whole step from the start, with the ESD of that cycle.
    EXPECT_NEAR(o.tables[0].rows[kK0].shift, k0 - 120.0, 1e-9);
    EXPECT_NEAR(o.tables[0].rows[kK0].ratio, o.tables[0].rows[kK0].shift / o.tables[0].rows[kK0].esd, 1e-12);
  }
}

TEST(Engine, NothingRefinedEvaluatesTheStartOnce) {
  auto s = synthetic({kVinet, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0}}, 10);
  refineOnly(*s, {});
  s->shown = {1, 1, 1, 0, 0, 0, 0};
  s->params[kK0] = 150.0;
  s->covariance[1][1] = 5.0;
  const EosParams start = s->params;
  const FitOutcome o = refineParameters(*s);
  EXPECT_EQ(o.end, FitEnd::kConverged);
  EXPECT_EQ(o.cycles, 1);
  EXPECT_EQ(o.n, 0);
  EXPECT_EQ(s->params, start);
  EXPECT_EQ(s->covariance, Matrix7{});
  for (int k = 0; k < 10; ++k) {
    const DataPoint& p = s->data.point[k];
    EXPECT_EQ(p.pcalc, pressureAt(*s, p.volume, p.temperature));
    EXPECT_EQ(p.weight, 1.0 / (0.01 * 0.01));
  }
}

TEST(Engine, TruncatedEquationsShowTheirImpliedParameter) {
  struct Case { int family, order, implied; };
  const Case cases[] = {{kBirchMurnaghan, 2, kKp}, {kBirchMurnaghan, 3, kKpp}, {kBirchMurnaghan, 4, kKpp},
                        {kNaturalStrain, 2, kKp},  {kNaturalStrain, 3, kKpp},  {kVinet, 3, -1}};
  for (const Case& c : cases) {
    auto s = synthetic({c.family, c.order, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0}}, 10);
    refineOnly(*s, {kK0});
    (void)refineParameters(*s);
    for (int i = 0; i < kParamCount; ++i) EXPECT_EQ(s->shown[i], i == kK0 || i == c.implied) << c.family << c.order;
  }
}

// With sigma V in the weights the effective variance sigma P^2 + (P(V + sigma V) - P(V))^2
// follows the parameters; with sigma P alone the weights of cycle 1 stay.
TEST(Engine, WeightsFromSigmaVFollowTheParameters) {
  auto s = synthetic({kBirchMurnaghan, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0}}, 20, {}, 0.02);
  s->data.sigmaPresent = {1, 0, 1};
  for (int k = 0; k < 20; ++k) s->data.point[k].sigmaV = 0.01;
  s->sigmaInWeights = {1, 0, 1};
  refineOnly(*s, {kV0, kK0, kKp});
  s->params[kK0] = 200.0;
  auto weightAt = [&](const DataPoint& p, const RunState& at) {
    const double dp = pressureAt(at, p.volume + p.sigmaV, p.temperature) - pressureAt(at, p.volume, p.temperature);
    return 1.0 / (p.sigmaP * p.sigmaP + dp * dp);
  };
  const double startWeight = weightAt(s->data.point[10], *s);
  const FitOutcome o = refineParameters(*s);
  ASSERT_EQ(o.end, FitEnd::kConverged);
  // The last cycle started from the converged parameters.
  EXPECT_NEAR(s->data.point[10].weight, weightAt(s->data.point[10], *s), 1e-9 * startWeight);
  EXPECT_GT(std::fabs(s->data.point[10].weight - startWeight), 0.1 * startWeight);
}

// Data exactly on the EoS with unit weights: the shifts are rounding noise of the
// size of their ESDs, so the sum of |shift/ESD| never falls below the limit.
TEST(Engine, StopsAfterFifteenCyclesWithoutConvergence) {
  auto s = synthetic({kMurnaghan, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0}}, 10);
  s->sigmaInWeights = {0, 0, 0};
  refineOnly(*s, {kV0, kK0, kKp});
  const FitOutcome o = refineParameters(*s);
  EXPECT_EQ(o.end, FitEnd::kNotConverged);
  EXPECT_TRUE(o.completed());
  EXPECT_EQ(o.cycles, kMaxCycles);
}

// In linear mode the V0 row shows the cell edge, its ESD sV0 / (3 a0^2) and the
// change of the edge; the stored V0 ends as the cube of the edge shown.
TEST(Engine, LinearModeShowsTheCellEdge) {
  auto s = synthetic({kBirchMurnaghan, 3, {125.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0}}, 20, {}, 0.02);
  s->linearMode = 1;
  refineOnly(*s, {kV0, kK0, kKp});
  s->params[kV0] = 5.1 * 5.1 * 5.1;
  const FitOutcome o = refineParameters(*s);
  ASSERT_EQ(o.end, FitEnd::kConverged);
  const ShownRow first = shownRow(*s, o.tables[0].rows[kV0], kV0);
  EXPECT_NEAR(first.shift, first.value - 5.1, 1e-12);
  EXPECT_EQ(first.ratio, first.shift / first.esd);
  const ShownRow last = shownRow(*s, o.last().rows[kV0], kV0);
  EXPECT_NEAR(last.value, 5.0, 1e-4);
  EXPECT_NEAR(last.esd, std::sqrt(s->covariance[kV0][kV0]) / 3.0 / last.value / last.value, 1e-15);
  EXPECT_EQ(s->params[kV0], last.value * last.value * last.value);
}

struct StopCase {
  const char* name;
  void (*setUp)(RunState&);
  FitEnd end;
  int datum;  // sigma errors: the datum named
  bool pressureOnly;
  CholeskiStatus choleski;
};

TEST(Engine, ErrorStopsLeaveParametersAndCovariance) {
  const StopCase cases[] = {
      {"sigma P of 0 with sigma P weights",
       [](RunState& s) { s.data.point[2].sigmaP = 0.0; }, FitEnd::kSigmaError, 3, true,
       CholeskiStatus::kInverted},
      {"sigma P and sigma V of 0 with sigma V weights",
       [](RunState& s) {
         s.sigmaInWeights = {1, 0, 1};
         for (int k = 0; k < s.data.count; ++k) s.data.point[k].sigmaV = 0.01;
         s.data.point[4].sigmaV = 0.0;
         s.data.point[4].sigmaP = 0.0;
       },
       FitEnd::kSigmaError, 5, false, CholeskiStatus::kInverted},
      // All data at Tref: alpha0 does not enter any datum's pressure.
      {"derivative 0 at every datum",
       [](RunState& s) {
         s.thermalMode = 1;
         s.refined[kAlpha0] = 1;
       },
       FitEnd::kCholeskiError, 0, false, CholeskiStatus::kZeroDiagonal},
      // T + Tref = 2 makes (T^2 - Tref^2)/2 equal to T - Tref: the alpha0 and alpha1
      // columns are equal, and at X = 1 with K = V the pivot is exactly 0.
      {"two equal derivative columns",
       [](RunState& s) {
         s.thermalMode = 1;
         s.Tref = 0.5;
         s.sigmaInWeights = {0, 0, 0};
         s.refined = {0, 0, 0, 0, 1, 1, 0};
         s.params = {100.0, 100.0, 4.0, 0.0, 0.0, 0.0, 0.0};
         s.data.count = 4;
         for (int k = 0; k < 4; ++k) {
           s.data.point[k].volume = 100.0;
           s.data.point[k].temperature = 1.5;
         }
       },
       FitEnd::kCholeskiError, 0, false, CholeskiStatus::kNegativeSquareRoot},
      {"as many refined parameters as data",
       [](RunState& s) { s.data.count = 3; }, FitEnd::kTooFewData, 0, false, CholeskiStatus::kInverted},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = synthetic({kMurnaghan, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0}}, 10, {}, 0.02);
    refineOnly(*s, {kV0, kK0, kKp});
    s->params[kK0] = 170.0;
    c.setUp(*s);
    s->covariance[0][0] = 42.0;
    const Matrix7 covariance = s->covariance;
    const EosParams start = s->params;
    const FitOutcome o = refineParameters(*s);
    EXPECT_EQ(o.end, c.end);
    EXPECT_FALSE(o.completed());
    EXPECT_EQ(o.cycles, 0);
    EXPECT_EQ(o.sigmaDatum, c.datum);
    EXPECT_EQ(o.sigmaFromPressureOnly, c.pressureOnly);
    EXPECT_EQ(o.choleski, c.choleski);
    EXPECT_EQ(s->params, start);
    EXPECT_EQ(s->covariance, covariance);
  }
}

struct StatisticsCase {
  std::vector<double> pressure, pcalc, weight;
  int n;
  FitStatistics expected;
};

// Small data sets whose statistics are worked out by hand.
TEST(Engine, FitStatistics) {
  const StatisticsCase cases[] = {
      // d = 1, -1, 2; |d| sum 4; |P| sum 20; w d^2 = 1, 1, 8 (sum 10); w P^2 = 4, 36, 288 (sum 328).
      {{2.0, 6.0, -12.0}, {1.0, 7.0, -14.0}, {1.0, 1.0, 2.0}, 1,
       {20.0, 100.0 * std::sqrt(10.0 / 328.0), 3.0, 5.0, 6.0, 10.0, 2.0}},
      // Equal largest residuals +0.5 and -0.5: the first stays.
      {{1.0, 2.0, 3.0, 4.0}, {0.5, 2.5, 3.0, 4.0}, {1.0, 1.0, 1.0, 1.0}, 0,
       {10.0, 100.0 * std::sqrt(0.5 / 30.0), 0.125, 0.125, 0.5, 0.5, 0.5}},
  };
  for (const StatisticsCase& c : cases) {
    DataSet data;
    data.count = static_cast<int>(c.pressure.size());
    for (int k = 0; k < data.count; ++k) {
      data.point[k].pressure = c.pressure[k];
      data.point[k].pcalc = c.pcalc[k];
      data.point[k].weight = c.weight[k];
    }
    const FitStatistics st = fitStatistics(data, c.n);
    EXPECT_DOUBLE_EQ(st.ru, c.expected.ru);
    EXPECT_DOUBLE_EQ(st.rw, c.expected.rw);
    EXPECT_DOUBLE_EQ(st.chiSquared, c.expected.chiSquared);
    EXPECT_DOUBLE_EQ(st.weightedChiSquared, c.expected.weightedChiSquared);
    EXPECT_DOUBLE_EQ(st.sumSquares, c.expected.sumSquares);
    EXPECT_DOUBLE_EQ(st.weightedSumSquares, c.expected.weightedSumSquares);
    EXPECT_EQ(st.maxDelta, c.expected.maxDelta);
  }
}

}  // namespace
}  // namespace velkor
