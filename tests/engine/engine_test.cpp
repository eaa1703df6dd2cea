// The refinement engine through its public header, on synthetic data made
// from known parameters: it gives the parameters back (every family and order,
// thermal and cell-edge), agrees with the closed-form weighted least squares of
// a model linear in its one parameter, scales ESDs by the documented rules,
// works its statistics as written, and stops on its errors with the EoS the
// contract names. No call writes its problem.
#include "velkor/fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/synthetic_data.h"
#include "velkor/data.h"
#include "velkor/eos.h"
#include "velkor/report.h"

namespace velkor {
namespace {

using test::syntheticData;

constexpr double kTref = 298.0;

Eos eosOf(EosFamily family, int order, const EosParams& params, bool thermal = false, bool linear = false) {
  return {.family = family, .order = order, .params = params, .tref = kTref, .thermal = thermal, .linear = linear};
}

std::array<bool, kParamCount> only(std::initializer_list<int> which) {
  std::array<bool, kParamCount> refine{};
  for (int i : which) refine[i] = true;
  return refine;
}

bool sameEos(const Eos& a, const Eos& b) {
  return a.family == b.family && a.order == b.order && std::memcmp(a.params.data(), b.params.data(), sizeof a.params) == 0 &&
         std::memcmp(&a.tref, &b.tref, sizeof a.tref) == 0 && a.thermal == b.thermal && a.linear == b.linear &&
         a.kppRefined == b.kppRefined;
}

// fit(), checking that the problem it was given comes back bit for bit: its
// data (where the span points and what it holds), start, refined flags and sigmas.
FitResult fitUnwritten(const FitProblem& problem) {
  const std::vector<DataPoint> data(problem.data.begin(), problem.data.end());
  const FitProblem before = problem;
  const FitResult result = fit(problem);
  EXPECT_EQ(problem.data.data(), before.data.data());
  EXPECT_EQ(problem.data.size(), data.size());
  if (!data.empty()) {
    EXPECT_EQ(std::memcmp(data.data(), problem.data.data(), data.size() * sizeof(DataPoint)), 0);
  }
  EXPECT_TRUE(sameEos(problem.start, before.start));
  EXPECT_EQ(problem.refine, before.refine);
  EXPECT_EQ(problem.sigmaInWeights, before.sigmaInWeights);
  return result;
}

struct RecoveryCase {
  const char* name;
  EosFamily family;
  int order;
  std::vector<int> refined;
  std::vector<double> temperatures;  // empty: isothermal
  bool linear = false;
};

// Noise-free data and a start off by a few per cent in every refined parameter.
TEST(Engine, RecoversTheParametersThatMadeTheData) {
  const EosParams base{100.0, 160.0, 4.5, -0.04, 3e-5, 1e-8, -0.02};
  const std::vector<double> hot{298.0, 500.0, 700.0, 900.0, 1100.0};
  const RecoveryCase cases[] = {
      {"Murnaghan", EosFamily::kMurnaghan, 3, {kV0, kK0, kKp}, {}},
      {"Birch-Murnaghan 2", EosFamily::kBirchMurnaghan, 2, {kV0, kK0}, {}},
      {"Birch-Murnaghan 3", EosFamily::kBirchMurnaghan, 3, {kV0, kK0, kKp}, {}},
      {"Birch-Murnaghan 4", EosFamily::kBirchMurnaghan, 4, {kV0, kK0, kKp, kKpp}, {}},
      {"Vinet", EosFamily::kVinet, 3, {kV0, kK0, kKp}, {}},
      {"Natural Strain 2", EosFamily::kNaturalStrain, 2, {kV0, kK0}, {}},
      {"Natural Strain 3", EosFamily::kNaturalStrain, 3, {kV0, kK0, kKp}, {}},
      {"Natural Strain 4", EosFamily::kNaturalStrain, 4, {kV0, kK0, kKp, kKpp}, {}},
      {"thermal Birch-Murnaghan 3", EosFamily::kBirchMurnaghan, 3, {kV0, kK0, kKp, kAlpha0, kAlpha1, kDKdT}, hot},
      {"thermal Vinet, dK/dT and alpha0", EosFamily::kVinet, 3, {kV0, kK0, kAlpha0, kDKdT}, hot},
      {"thermal Natural Strain 4, all seven", EosFamily::kNaturalStrain, 4, {kV0, kK0, kKp, kKpp, kAlpha0, kAlpha1, kDKdT}, hot},
      {"thermal Murnaghan", EosFamily::kMurnaghan, 3, {kV0, kK0, kKp, kAlpha0, kDKdT}, hot},
      {"cell-edge Birch-Murnaghan 3", EosFamily::kBirchMurnaghan, 3, {kV0, kK0, kKp}, {}, true},
      {"cell-edge Vinet", EosFamily::kVinet, 3, {kV0, kK0, kKp}, {}, true},
      {"thermal cell-edge Natural Strain 2", EosFamily::kNaturalStrain, 2, {kV0, kK0, kAlpha0, kDKdT}, hot, true},
  };
  for (const RecoveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Eos truth = eosOf(c.family, c.order, base, !c.temperatures.empty(), c.linear);
    if (c.linear) truth.params[kV0] = 125.0;  // the edge 5
    const std::vector<DataPoint> data = syntheticData(truth, 60, c.temperatures);
    truth = withImpliedValues(truth);  // a truncated EoS carries its implied K'' (and K')
    FitProblem problem{.data = data, .start = truth, .refine = {}, .sigmaInWeights = {true, false, false}};
    for (int i : c.refined) {
      problem.refine[i] = true;
      problem.start.params[i] *= i == kKp ? 1.05 : 1.02;
    }
    const FitResult o = fitUnwritten(problem);
    EXPECT_EQ(o.end, FitEnd::kConverged);
    EXPECT_EQ(o.n, static_cast<int>(c.refined.size()));
    for (int i = 0; i < kParamCount; ++i)
      EXPECT_NEAR(o.eos.params[i], truth.params[i], 1e-8 * std::fabs(truth.params[i])) << i;
    EXPECT_EQ(o.eos.linear, c.linear);
    EXPECT_EQ(o.eos.thermal, truth.thermal);
    EXPECT_EQ(o.eos.kppRefined, problem.refine[kKpp]);
    EXPECT_EQ(o.refined, problem.refine);
    ASSERT_EQ(o.data.size(), data.size());
    // The last cycle's residuals are P_obs - pcalc, near 0 on noise-free data.
    for (std::size_t k = 0; k < data.size(); ++k) {
      EXPECT_EQ(o.data[k].residual, data[k].pressure - o.data[k].calc) << k;
      EXPECT_NEAR(o.data[k].residual, 0.0, 1e-6) << k;
      EXPECT_EQ(o.data[k].weight, 1.0 / (0.01 * 0.01)) << k;
    }
  }
}

// Birch-Murnaghan of order 2 is linear in K0: P = K0 f(V) with f = 3/2 (X^7/3 - X^5/3).
// One Gauss-Newton step reaches the weighted least-squares K0 = sum w f P / sum w f^2,
// whose variance is s / sum w f^2, s being the ESD scale factor. The table covers the
// scaling rules: unit weights always rescale; sigma weights only above chi^2 = 1;
// and the smallest sigma P the weights accept.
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
      // The smallest sigma P that still gives a weight (1e18): exactly 1e-9 on
      // every third datum, 1.1e-9 and 1.2e-9 on the others.
      {"sigma weights, sigma P down to exactly 1e-9", 1e-9, 0.05, true, true},
  };
  for (const ScalingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Eos truth = eosOf(EosFamily::kBirchMurnaghan, 2, {100.0, 160.0, 4.0, 0.0, 0.0, 0.0, 0.0});
    std::vector<DataPoint> data = syntheticData(truth, 25, {}, c.noise, c.sigmaP);
    for (int k = 0; k < 25; ++k) data[k].sigmaP = c.sigmaP * (1.0 + 0.1 * (k % 3));
    FitProblem problem{.data = data, .start = truth, .refine = only({kK0}), .sigmaInWeights = {c.sigmaP != 0.0, false, false}};
    problem.start.params[kK0] = 120.0;

    double swff = 0.0, swfp = 0.0;
    std::vector<double> f(25), w(25);
    for (int k = 0; k < 25; ++k) {
      const DataPoint& p = data[k];
      const double x = 100.0 / p.volume;
      f[k] = 1.5 * (std::pow(x, 7.0 / 3.0) - std::pow(x, 5.0 / 3.0));
      w[k] = c.sigmaP == 0.0 ? 1.0 : 1.0 / (p.sigmaP * p.sigmaP);
      swff += w[k] * f[k] * f[k];
      swfp += w[k] * f[k] * p.pressure;
    }
    const double k0 = swfp / swff;
    double wss = 0.0;
    for (int k = 0; k < 25; ++k) wss += w[k] * std::pow(data[k].pressure - k0 * f[k], 2);
    const double chi2 = wss / 24.0;
    ASSERT_EQ(chi2 > 1.0, c.chiSquaredAboveOne);
    const double variance = (c.rescaled ? chi2 : 1.0) / swff;

    const FitResult o = fitUnwritten(problem);
    ASSERT_EQ(o.end, FitEnd::kConverged);
    EXPECT_EQ(o.unitWeights, c.sigmaP == 0.0);
    EXPECT_EQ(o.cycles, 2);  // the first step lands on the solution, the second confirms it
    EXPECT_NEAR(o.eos.params[kK0], k0, 1e-12 * k0);
    EXPECT_EQ(o.last().rescaled, c.rescaled);
    ASSERT_EQ(o.covariance.n, 1);
    EXPECT_NEAR(o.covariance(0, 0), variance, 1e-9 * variance);
    EXPECT_NEAR(o.last().rows[kK0].esd, std::sqrt(variance), 1e-9 * std::sqrt(variance));
    // Over all seven parameters the variance stands in the row and column of K0.
    const Matrix7 full = fullCovariance(o);
    for (int i = 0; i < kParamCount; ++i) {
      for (int j = 0; j < kParamCount; ++j) {
        EXPECT_EQ(full[i][j], i == kK0 && j == kK0 ? o.covariance(0, 0) : 0.0);
      }
    }
    EXPECT_DOUBLE_EQ(o.correlation(0, 0), 1.0);
    // Cycle 1 shows the whole step from the start, with the ESD of that cycle.
    EXPECT_NEAR(o.tables[0].rows[kK0].shift, k0 - 120.0, 1e-9);
    EXPECT_EQ(o.tables[0].rows[kK0].before, 120.0);
    EXPECT_NEAR(o.tables[0].rows[kK0].ratio, o.tables[0].rows[kK0].shift / o.tables[0].rows[kK0].esd, 1e-12);
  }
}

// Nothing refined: one cycle evaluates the start, which stays as it was, and the
// statistics are those of the starting values.
TEST(Engine, NothingRefinedEvaluatesTheStartOnce) {
  const Eos truth = eosOf(EosFamily::kVinet, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0});
  const std::vector<DataPoint> data = syntheticData(truth, 10);
  FitProblem problem{.data = data, .start = truth, .refine = {}, .sigmaInWeights = {true, false, false}};
  problem.start.params[kK0] = 150.0;
  const FitResult o = fitUnwritten(problem);
  EXPECT_EQ(o.end, FitEnd::kConverged);
  EXPECT_EQ(o.cycles, 1);
  EXPECT_EQ(o.n, 0);
  EXPECT_TRUE(sameEos(o.eos, problem.start));
  EXPECT_EQ(o.covariance, RefinedMatrix{});
  EXPECT_EQ(fullCovariance(o), Matrix7{});
  EXPECT_EQ(o.shown, (std::array<bool, kParamCount>{true, true, true, false, false, false, false}));
  double wss = 0.0, ss = 0.0;
  ASSERT_EQ(o.data.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    const DataPoint& p = data[k];
    EXPECT_EQ(o.data[k].calc, pressureAt(problem.start, p.volume, p.temperature));
    EXPECT_EQ(o.data[k].weight, 1.0 / (0.01 * 0.01));
    const double d = p.pressure - o.data[k].calc;
    ss += d * d;
    wss += o.data[k].weight * (d * d);
  }
  // N - n = 10 degrees of freedom.
  EXPECT_DOUBLE_EQ(o.statistics.sumSquares, ss);
  EXPECT_DOUBLE_EQ(o.statistics.weightedSumSquares, wss);
  EXPECT_DOUBLE_EQ(o.statistics.chiSquared, ss / 10.0);
  EXPECT_DOUBLE_EQ(o.statistics.weightedChiSquared, wss / 10.0);
  EXPECT_GT(o.statistics.chiSquared, 0.0);
}

TEST(Engine, TruncatedEquationsShowTheirImpliedParameter) {
  struct Case {
    EosFamily family;
    int order, implied;
  };
  const Case cases[] = {{EosFamily::kBirchMurnaghan, 2, kKp}, {EosFamily::kBirchMurnaghan, 3, kKpp}, {EosFamily::kBirchMurnaghan, 4, kKpp},
                        {EosFamily::kNaturalStrain, 2, kKp},  {EosFamily::kNaturalStrain, 3, kKpp},  {EosFamily::kVinet, 3, -1}};
  for (const Case& c : cases) {
    const Eos truth = eosOf(c.family, c.order, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0});
    const std::vector<DataPoint> data = syntheticData(truth, 10);
    const FitResult o = fitUnwritten({.data = data, .start = truth, .refine = only({kK0}), .sigmaInWeights = {true, false, false}});
    // Refinable are V0, K0 and the K' and K'' of the order; the tables add the implied one.
    const int values = c.order == 2 ? 2 : (c.order == 3 || c.family == EosFamily::kVinet ? 3 : 4);
    for (int i = 0; i < kParamCount; ++i)
      EXPECT_EQ(o.shown[i], i < values || i == c.implied) << static_cast<int>(c.family) << c.order << " parameter " << i;
    EXPECT_EQ(shownParameters(truth), o.shown);
  }
}

// With sigma V in the weights the effective variance sigma P^2 + (P(V + sigma V) - P(V))^2
// follows the parameters; with sigma P alone the weights of cycle 1 stay.
TEST(Engine, WeightsFromSigmaVFollowTheParameters) {
  const Eos truth = eosOf(EosFamily::kBirchMurnaghan, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0});
  std::vector<DataPoint> data = syntheticData(truth, 20, {}, 0.02);
  for (DataPoint& p : data) p.sigmaV = 0.01;
  FitProblem problem{.data = data, .start = truth, .refine = only({kV0, kK0, kKp}), .sigmaInWeights = {true, false, true}};
  problem.start.params[kK0] = 200.0;
  auto weightAt = [&](const DataPoint& p, const Eos& at) {
    const double dp = pressureAt(at, p.volume + p.sigmaV, p.temperature) - pressureAt(at, p.volume, p.temperature);
    return 1.0 / (p.sigmaP * p.sigmaP + dp * dp);
  };
  const double startWeight = weightAt(data[10], problem.start);
  const FitResult o = fitUnwritten(problem);
  ASSERT_EQ(o.end, FitEnd::kConverged);
  // The last cycle started from the converged parameters.
  EXPECT_NEAR(o.data[10].weight, weightAt(data[10], o.eos), 1e-9 * startWeight);
  EXPECT_GT(std::fabs(o.data[10].weight - startWeight), 0.1 * startWeight);
}

// The evaluations of a cycle handed to a ParallelFor, run on threads in an
// order of their own (last first), give the result of the plain loop bit for
// bit: thermal data with sigma P, T and V (three pressures per datum), and a
// sigma error whose datum is the first in the order of the data.
TEST(Engine, EvaluationsOnThreadsGiveTheSameResult) {
  const ParallelFor onThreads = [](std::size_t count, const std::function<void(std::size_t)>& task) {
    std::vector<std::thread> threads;
    for (std::size_t part = 0; part < 4; ++part) {
      threads.emplace_back([&, part] {
        for (std::size_t i = count; i-- > 0;)
          if (i % 4 == part) task(i);
      });
    }
    for (std::thread& t : threads) t.join();
  };
  const Eos truth = eosOf(EosFamily::kBirchMurnaghan, 4, {100.0, 160.0, 4.5, -0.03, 3e-5, 1e-8, -0.02}, true);
  std::vector<DataPoint> data = syntheticData(truth, 40, {300.0, 500.0, 700.0}, 0.02);
  for (DataPoint& p : data) {
    p.sigmaT = 2.0;
    p.sigmaV = 0.01;
  }
  FitProblem problem{.data = data, .start = truth, .sigmaInWeights = {true, true, true}};
  problem.refine.fill(true);
  problem.start.params[kK0] = 150.0;
  auto same = [](const FitResult& a, const FitResult& b) {
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.cycles, b.cycles);
    EXPECT_EQ(a.sigmaDatum, b.sigmaDatum);
    EXPECT_EQ(std::memcmp(a.eos.params.data(), b.eos.params.data(), sizeof a.eos.params), 0);
    EXPECT_EQ(a.covariance.n, b.covariance.n);
    EXPECT_EQ(std::memcmp(&a.covariance.block, &b.covariance.block, sizeof a.covariance.block), 0);
    EXPECT_EQ(std::memcmp(&a.statistics, &b.statistics, sizeof a.statistics), 0);
    ASSERT_EQ(a.data.size(), b.data.size());
    EXPECT_EQ(std::memcmp(a.data.data(), b.data.data(), a.data.size() * sizeof(DatumFit)), 0);
  };
  const FitResult plain = fit(problem);
  ASSERT_TRUE(plain.completed());
  same(fit(problem, onThreads), plain);
  // Two data that stop the fit: the first of them in the order of the data is named.
  data[7].sigmaP = data[7].sigmaT = data[7].sigmaV = 0.0;
  data[31].sigmaP = data[31].sigmaT = data[31].sigmaV = 0.0;
  const FitResult stopped = fit(problem);
  ASSERT_EQ(stopped.end, FitEnd::kSigmaError);
  EXPECT_EQ(stopped.sigmaDatum, 8);
  same(fit(problem, onThreads), stopped);
}

// Data exactly on the EoS with unit weights: the shifts are rounding noise of the
// size of their ESDs, so the sum of |shift/ESD| never falls below the limit. Such
// a fit is reported like a converged one: every field is filled.
TEST(Engine, StopsAfterFifteenCyclesWithoutConvergence) {
  const Eos truth = eosOf(EosFamily::kMurnaghan, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0});
  const std::vector<DataPoint> data = syntheticData(truth, 10);
  const FitResult o = fitUnwritten({.data = data, .start = truth, .refine = only({kV0, kK0, kKp}), .sigmaInWeights = {}});
  EXPECT_EQ(o.end, FitEnd::kNotConverged);
  EXPECT_TRUE(o.completed());
  EXPECT_EQ(o.cycles, kMaxCycles);
  EXPECT_EQ(o.data.size(), 10u);
  // On exact data the residuals may vanish, and with them s: the covariance is s A^-1.
  EXPECT_GT(o.inverse(1, 1), 0.0);
  EXPECT_EQ(o.covariance(1, 1), o.fitScale * o.inverse(1, 1));
  EXPECT_EQ(fullCovariance(o)[kK0][kK0], o.covariance(1, 1));
  EXPECT_DOUBLE_EQ(o.correlation(1, 1), 1.0);
  EXPECT_DOUBLE_EQ(o.statistics.chiSquared, o.statistics.sumSquares / 7.0);
}

// The correlations are the covariance normalised, C_ij / sqrt(C_ii C_jj), over
// the refined parameters in the order of `packed`: symmetric, 1 on the
// diagonal; over all seven parameters each element stands in the row and
// column of its parameters.
TEST(Engine, CorrelationsAreTheNormalisedCovariance) {
  const Eos truth = eosOf(EosFamily::kNaturalStrain, 4, {100.0, 160.0, 4.5, -0.04, 3e-5, 1e-8, -0.02}, true);
  const std::vector<DataPoint> data = syntheticData(truth, 40, {298.0, 600.0, 900.0}, 0.02);
  const FitResult o = fitUnwritten({.data = data, .start = truth, .refine = only({kV0, kK0, kKp, kAlpha0, kDKdT}),
                                    .sigmaInWeights = {true, false, false}});
  ASSERT_TRUE(o.completed());
  ASSERT_EQ(o.correlation.n, o.n);
  const Matrix7 full = fullCovariance(o);
  for (int i = 0; i < o.n; ++i) {
    for (int j = 0; j < o.n; ++j) {
      const double expected = o.covariance(i, j) / std::sqrt(o.covariance(i, i) * o.covariance(j, j));
      EXPECT_NEAR(o.correlation(i, j), expected, 1e-11) << i << "," << j;
      EXPECT_NEAR(o.correlation(i, j), o.correlation(j, i), 1e-14);
      EXPECT_EQ(full[o.packed[i]][o.packed[j]], o.covariance(i, j));
    }
    EXPECT_DOUBLE_EQ(o.correlation(i, i), 1.0);
    // Each ESD of the last table is the root of its variance.
    EXPECT_NEAR(o.last().rows[o.packed[i]].esd, std::sqrt(o.covariance(i, i)), 1e-12 * o.last().rows[o.packed[i]].esd);
  }
  EXPECT_EQ(full[kKpp], (std::array<double, kParamCount>{}));  // K'' fixed
  EXPECT_EQ(full[kAlpha1][kAlpha1], 0.0);
  EXPECT_EQ(o.packed[3], kAlpha0);
  EXPECT_EQ(o.packed[4], kDKdT);
}

// In linear mode the V0 row shows the cell edge, its ESD sV0 / (3 a0^2) and the
// change of the edge; the stored V0 ends as the cube of the edge shown.
TEST(Engine, LinearModeShowsTheCellEdge) {
  const Eos truth = eosOf(EosFamily::kBirchMurnaghan, 3, {125.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0}, false, true);
  const std::vector<DataPoint> data = syntheticData(truth, 20, {}, 0.02);
  FitProblem problem{.data = data, .start = truth, .refine = only({kV0, kK0, kKp}), .sigmaInWeights = {true, false, false}};
  problem.start = withImpliedValues(problem.start);
  problem.start.params[kV0] = 5.1 * 5.1 * 5.1;
  const FitResult o = fitUnwritten(problem);
  ASSERT_EQ(o.end, FitEnd::kConverged);
  const ShownRow first = shownRow(o, o.tables[0], kV0, 1.0);
  EXPECT_NEAR(first.shift, first.value - 5.1, 1e-12);
  EXPECT_EQ(first.ratio, first.shift / first.esd);
  const ShownRow last = shownRow(o, o.last(), kV0, 1.0);
  EXPECT_NEAR(last.value, 5.0, 1e-4);
  ASSERT_EQ(o.packed[0], kV0);
  EXPECT_NEAR(last.esd, std::sqrt(o.covariance(0, 0)) / 3.0 / last.value / last.value, 1e-15);
  EXPECT_EQ(o.eos.params[kV0], last.value * last.value * last.value);
}

struct StopCase {
  const char* name;
  void (*setUp)(std::vector<DataPoint>&, FitProblem&);
  FitEnd end;
  int datum;  // sigma errors: the datum named
  bool pressureOnly;
  CholeskiStatus choleski;
};

// Every stop before a cycle completes leaves the starting values (with
// kppRefined as refined), no table, no statistics and no matrices.
TEST(Engine, ErrorStopsLeaveTheStartingValues) {
  const StopCase cases[] = {
      {"sigma P of 0 with sigma P weights",
       [](std::vector<DataPoint>& d, FitProblem&) { d[2].sigmaP = 0.0; }, FitEnd::kSigmaError, 3, true,
       CholeskiStatus::kInverted},
      {"sigma P just below 1e-9",
       [](std::vector<DataPoint>& d, FitProblem&) { d[6].sigmaP = 0.99e-9; }, FitEnd::kSigmaError, 7, true,
       CholeskiStatus::kInverted},
      {"sigma P the largest double below 1e-9",
       [](std::vector<DataPoint>& d, FitProblem&) { d[6].sigmaP = std::nextafter(1e-9, 0.0); }, FitEnd::kSigmaError, 7,
       true, CholeskiStatus::kInverted},
      {"sigma P and sigma V of 0 with sigma V weights",
       [](std::vector<DataPoint>& d, FitProblem& p) {
         p.sigmaInWeights = {true, false, true};
         for (DataPoint& x : d) x.sigmaV = 0.01;
         d[4].sigmaV = 0.0;
         d[4].sigmaP = 0.0;
       },
       FitEnd::kSigmaError, 5, false, CholeskiStatus::kInverted},
      {"sigma T of 0 with sigma T weights and no sigma P",
       [](std::vector<DataPoint>& d, FitProblem& p) {
         p.sigmaInWeights = {false, true, false};
         p.start.thermal = true;
         p.start.params[kDKdT] = -0.02;
         for (std::size_t k = 0; k < d.size(); ++k) {
           d[k].temperature = 300.0 + 10.0 * static_cast<double>(k);
           d[k].sigmaT = k == 0 ? 0.0 : 5.0;
         }
       },
       FitEnd::kSigmaError, 1, false, CholeskiStatus::kInverted},
      // All data at Tref: alpha0 does not enter any datum's pressure.
      {"derivative 0 at every datum",
       [](std::vector<DataPoint>&, FitProblem& p) {
         p.start.thermal = true;
         p.refine[kAlpha0] = true;
       },
       FitEnd::kCholeskiError, 0, false, CholeskiStatus::kZeroDiagonal},
      // T + Tref = 2 makes (T^2 - Tref^2)/2 equal to T - Tref: the alpha0 and alpha1
      // columns are equal, and at X = 1 with K = V the pivot is exactly 0.
      {"two equal derivative columns",
       [](std::vector<DataPoint>& d, FitProblem& p) {
         p.start.thermal = true;
         p.start.tref = 0.5;
         p.sigmaInWeights = {false, false, false};
         p.refine = only({kAlpha0, kAlpha1});
         p.start.params = {100.0, 100.0, 4.0, 0.0, 0.0, 0.0, 0.0};
         d.resize(4);
         for (DataPoint& x : d) {
           x.volume = 100.0;
           x.temperature = 1.5;
         }
       },
       FitEnd::kCholeskiError, 0, false, CholeskiStatus::kNegativeSquareRoot},
      {"as many refined parameters as data",
       [](std::vector<DataPoint>& d, FitProblem&) { d.resize(3); }, FitEnd::kTooFewData, 0, false,
       CholeskiStatus::kInverted},
      {"no data", [](std::vector<DataPoint>& d, FitProblem& p) {
         d.clear();
         p.refine = {};
       }, FitEnd::kTooFewData, 0, false, CholeskiStatus::kInverted},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Eos truth = eosOf(EosFamily::kMurnaghan, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0});
    std::vector<DataPoint> data = syntheticData(truth, 10, {}, 0.02);
    FitProblem problem{.data = {}, .start = truth, .refine = only({kV0, kK0, kKp}), .sigmaInWeights = {true, false, false}};
    problem.start.params[kK0] = 170.0;
    c.setUp(data, problem);
    problem.data = data;
    const FitResult o = fitUnwritten(problem);
    EXPECT_EQ(o.end, c.end);
    EXPECT_FALSE(o.completed());
    EXPECT_EQ(o.cycles, 0);
    EXPECT_EQ(o.sigmaDatum, c.datum);
    EXPECT_EQ(o.sigmaFromPressureOnly, c.pressureOnly);
    EXPECT_EQ(o.choleski, c.choleski);
    EXPECT_EQ(o.fault, nullptr);
    Eos expected = problem.start;
    expected.kppRefined = problem.refine[kKpp];
    EXPECT_TRUE(sameEos(o.eos, expected));
    EXPECT_EQ(o.covariance, RefinedMatrix{});
    EXPECT_EQ(o.correlation, RefinedMatrix{});
    EXPECT_EQ(o.statistics.sumSquares, 0.0);
    EXPECT_EQ(o.statistics.chiSquared, 0.0);
  }
}

// Problems outside what the engine defines: nothing is computed, the EoS is the
// start, and problemFault names the fault.
TEST(Engine, InvalidProblemsAreRefusedBeforeAnyCycle) {
  struct Case {
    const char* name;
    EosFamily family;
    int order;
    bool thermal;
    std::array<bool, kParamCount> refine;
  };
  const Case cases[] = {
      {"family 0", EosFamily{0}, 3, false, only({kV0, kK0})},
      {"family 5", EosFamily{5}, 3, false, only({kV0, kK0})},
      {"Birch-Murnaghan of order 1", EosFamily::kBirchMurnaghan, 1, false, only({kV0, kK0})},
      {"Natural Strain of order 5", EosFamily::kNaturalStrain, 5, false, only({kV0, kK0})},
      {"Vinet of order 4", EosFamily::kVinet, 4, false, only({kV0, kK0})},
      {"Murnaghan of order 2", EosFamily::kMurnaghan, 2, false, only({kV0, kK0})},
      {"K' of an order-2 series", EosFamily::kBirchMurnaghan, 2, false, only({kV0, kK0, kKp})},
      {"K'' of an order-3 series", EosFamily::kNaturalStrain, 3, false, only({kV0, kKpp})},
      {"K'' of Vinet", EosFamily::kVinet, 3, false, only({kKpp})},
      {"alpha0 of an isothermal EoS", EosFamily::kBirchMurnaghan, 3, false, only({kV0, kAlpha0})},
      {"dK/dT of an isothermal EoS", EosFamily::kMurnaghan, 3, false, only({kDKdT})},
  };
  const Eos truth = eosOf(EosFamily::kBirchMurnaghan, 3, {100.0, 160.0, 4.5, 0.0, 0.0, 0.0, 0.0});
  const std::vector<DataPoint> data = syntheticData(truth, 10, {}, 0.02);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Eos start = truth;
    start.family = c.family;
    start.order = c.order;
    start.thermal = c.thermal;
    const FitProblem problem{.data = data, .start = start, .refine = c.refine, .sigmaInWeights = {true, false, false}};
    ASSERT_NE(problemFault(problem), nullptr);
    const FitResult o = fitUnwritten(problem);
    EXPECT_EQ(o.end, FitEnd::kInvalidProblem);
    EXPECT_FALSE(o.completed());
    EXPECT_EQ(o.cycles, 0);
    EXPECT_TRUE(o.data.empty());
    EXPECT_EQ(std::string(o.fault), std::string(problemFault(problem)));
    Eos expected = start;
    expected.kppRefined = c.refine[kKpp];
    EXPECT_TRUE(sameEos(o.eos, expected));
    EXPECT_EQ(o.covariance, RefinedMatrix{});
  }
  // The same problems with what they may refine are defined.
  for (const Case& c : cases) {
    if (c.family < EosFamily::kMurnaghan || c.family > EosFamily::kNaturalStrain) continue;
    Eos start = truth;
    start.family = c.family;
    start.order = 3;
    EXPECT_EQ(problemFault({.data = data, .start = start, .refine = only({kV0, kK0}), .sigmaInWeights = {}}), nullptr)
        << c.name;
  }
  // Thermal parameters are refinable once the EoS is thermal.
  Eos thermal = truth;
  thermal.thermal = true;
  EXPECT_EQ(problemFault({.data = data, .start = thermal, .refine = only({kAlpha0, kAlpha1, kDKdT}), .sigmaInWeights = {}}),
            nullptr);
}

// Poor starting values for the example P-V data throw K0 below zero: in cycle 1,
// or in cycle 3 after two cycles that kept V0 and K0 positive. The result keeps
// the diverged cycle's table and sets the parameters back to those before its
// shifts: the start (with its implied K''), or the values of the cycle before.
TEST(Engine, ADivergedFitSetsTheParametersBack) {
  const DataFile file = readDataFile(VELKOR_TEST_DIR "/../examples/pv/pv.dat");
  ASSERT_EQ(file.error, DataFileError::kNone);
  struct Case {
    double v0, k0, kp;
    int cycle;
  };
  for (const Case c : {Case{60.0, 300.0, 10.0, 1}, Case{60.0, 50.0, 2.0, 3}}) {
    SCOPED_TRACE(c.cycle);
    Eos start = eosOf(EosFamily::kBirchMurnaghan, 3, {c.v0, c.k0, c.kp, 0.0, 0.0, 0.0, 0.0});
    start = withImpliedValues(start);
    const FitProblem problem{.data = file.points, .start = start, .refine = only({kV0, kK0, kKp}),
                             .sigmaInWeights = {true, false, true}};
    const FitResult o = fitUnwritten(problem);
    EXPECT_EQ(o.end, FitEnd::kDiverged);
    EXPECT_FALSE(o.completed());
    ASSERT_EQ(o.cycles, c.cycle);
    // The diverged table: K0 after the shifts is not positive.
    EXPECT_LE(o.last().rows[kK0].value, 0.0);
    for (int i = 0; i < kParamCount; ++i) {
      EXPECT_EQ(o.eos.params[i], o.last().rows[i].before) << i;
      if (c.cycle == 1) {
        EXPECT_EQ(o.eos.params[i], start.params[i]) << i;
      } else {
        EXPECT_EQ(o.eos.params[i], o.tables[c.cycle - 2].rows[i].value) << i;
      }
    }
    EXPECT_TRUE(parametersValid(o.eos));
    EXPECT_EQ(o.covariance, RefinedMatrix{});
    EXPECT_EQ(o.correlation, RefinedMatrix{});
    EXPECT_EQ(o.statistics.ru, 0.0);
  }
}

struct StatisticsCase {
  const char* name;
  std::vector<double> pressure, volume, temperature, sigmaP;
  std::array<bool, kParamCount> refine;
  FitStatistics expected;
};

// Small data sets whose statistics are worked out by hand. Murnaghan with
// V0 = 17, K0 = 16, K' = 1 gives P = 16 (17/V - 1) exactly at these volumes:
// pcalc 1, 7, -14 at V = 16, 17 16/23, 136 and 0.5, 2.5, 3, 4 at 17/1.03125,
// 17/1.15625, 17/1.1875, 17/1.25. With dK/dT refined (thermal, alpha0 = alpha1 =
// dK/dT = 0) its derivative 16^-1 pcalc (T - Tref) is 0.4375, 0.4375, 0 at
// T = 305, 299, 298: the weighted residuals 1, -1, 8 meet it with b = 0, so
// the one cycle shifts nothing and converges on the start.
TEST(Engine, FitStatistics) {
  const StatisticsCase cases[] = {
      // d = 1, -1, 2; |d| sum 4; |P| sum 20; w = 1, 1, 4; w d^2 = 1, 1, 16 (sum 18);
      // w P^2 = 4, 36, 576 (sum 616); N - n = 2.
      {"one parameter, sigma weights",
       {2.0, 6.0, -12.0}, {16.0, 17.0 * 16.0 / 23.0, 136.0}, {305.0, 299.0, 298.0}, {1.0, 1.0, 0.5}, only({kDKdT}),
       {20.0, 100.0 * std::sqrt(18.0 / 616.0), 3.0, 9.0, 6.0, 18.0, 2.0}},
      // Equal largest residuals +0.5 and -0.5: the first stays. Unit weights, N - n = 4.
      {"nothing refined, unit weights",
       {1.0, 2.0, 3.0, 4.0}, {17.0 / 1.03125, 17.0 / 1.15625, 17.0 / 1.1875, 17.0 / 1.25}, {}, {}, {},
       {10.0, 100.0 * std::sqrt(0.5 / 30.0), 0.125, 0.125, 0.5, 0.5, 0.5}},
  };
  for (const StatisticsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DataPoint> data(c.pressure.size());
    for (std::size_t k = 0; k < data.size(); ++k) {
      data[k].pressure = c.pressure[k];
      data[k].volume = c.volume[k];
      data[k].temperature = c.temperature.empty() ? kTref : c.temperature[k];
      data[k].sigmaP = c.sigmaP.empty() ? 0.0 : c.sigmaP[k];
    }
    const Eos start = eosOf(EosFamily::kMurnaghan, 3, {17.0, 16.0, 1.0, 0.0, 0.0, 0.0, 0.0}, !c.temperature.empty());
    const FitResult o = fitUnwritten(
        {.data = data, .start = start, .refine = c.refine, .sigmaInWeights = {!c.sigmaP.empty(), false, false}});
    ASSERT_EQ(o.end, FitEnd::kConverged);
    EXPECT_EQ(o.cycles, 1);
    EXPECT_EQ(o.eos.params, start.params);
    const FitStatistics& st = o.statistics;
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
