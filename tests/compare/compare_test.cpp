// The comparison of all EoS, rule by rule, each on a data set made for it
// (tests/compare/data, written by make_data.py from the textbook equations)
// or on the examples: the F tests on the full-precision sums, the order that
// no higher order improves, order 4 of P-V-T data not nested, the closeness
// flags on the scale of the F test, scatter, runs, AICc, the seeding of the
// orders, and the stops.
#include "velkor/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>

#include "velkor/distributions.h"
#include "velkor/start.h"

namespace velkor {
namespace {

enum Row { kM = 0, kBM2, kBM3, kBM4, kV, kNS2, kNS3, kNS4 };
// Tests in their order: BM2 -> BM3, BM3 -> BM4, BM2 -> BM4, then NS.
enum Test { kBM23 = 0, kBM34, kBM24, kNS23, kNS34, kNS24 };

// A data file read as READ reads it, temperatures settled at tref, and its
// comparison; the points live as long as the comparison that spans them.
struct Compared {
  DataFile file;
  Comparison c;
};

std::unique_ptr<Compared> compared(const std::string& path, bool unitWeights = false) {
  auto r = std::make_unique<Compared>();
  r->file = readDataFile(path);
  EXPECT_EQ(r->file.error, DataFileError::kNone) << path;
  CompareProblem p;
  p.tref = 298.0;
  p.thermal = isPvtData(r->file.points, r->file.hasTemperatures, p.tref);
  settleTemperatures(r->file.points, p.thermal, p.tref);
  p.data = r->file.points;
  p.linear = r->file.linear;
  if (!unitWeights) p.sigmaInWeights = r->file.sigmaPresent;
  r->c = compareEos(p);
  return r;
}

std::string dataSet(const char* name) { return std::string(VELKOR_TEST_DIR) + "/compare/data/" + name; }
std::string example(const char* name) {
  return std::string(VELKOR_TEST_DIR) + "/../examples/" + name + "/" + name + ".dat";
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Compare, RowsAreTheEightFitsAndMurnaghanAndVinetHaveNoOrder) {
  const auto r = compared(example("pv"));
  const char* names[] = {"M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"};
  const int orders[] = {0, 2, 3, 4, 0, 2, 3, 4};
  ASSERT_EQ(r->c.rows.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(r->c.rows[i].name, names[i]);
    EXPECT_EQ(r->c.rows[i].order, orders[i]);
    EXPECT_EQ(r->c.rows[i].end, "converged");
  }
  EXPECT_EQ(r->c.rows[kNS3].family, "Natural Strain");
  ASSERT_EQ(r->c.tests.size(), 6u);
  EXPECT_EQ(r->c.tests[kBM24].name, "BM2 -> BM4");
  EXPECT_EQ(r->c.tests[kBM24].added, "K' and K''");
  EXPECT_EQ(r->c.tests[kNS34].added, "K''");
}

// The examples were made from BM3 with K' 4.00 (pv), thermal BM3 with K' 4.80
// (pvt) and Vinet with K' 4.50 on cell edges (edges): Birch-Murnaghan needs
// order 3 only where K' is far from 4; Natural Strain, whose order 2 has K' 2,
// needs order 3 in all three.
TEST(Compare, ExamplesKeepTheirVerdicts) {
  struct Case {
    const char* name;
    int bm, ns;
  };
  for (const Case& k : {Case{"pv", 2, 3}, Case{"pvt", 3, 3}, Case{"edges", 2, 3}}) {
    const auto r = compared(example(k.name));
    EXPECT_EQ(r->c.choices[0].order, k.bm) << k.name << ": " << r->c.choices[0].verdict;
    EXPECT_EQ(r->c.choices[1].order, k.ns) << k.name << ": " << r->c.choices[1].verdict;
    EXPECT_TRUE(has(r->c.choices[0].verdict, "Birch-Murnaghan: order " + std::to_string(k.bm) + " ("));
  }
}

// The F test of the unweighted pv fits on the sums as computed, not as printed
// with four decimals (0.0097, 0.0092, 0.0072, which gave F 0.707 and 2.959):
// independently, F(BM2 -> BM3) = 0.786 (P 0.391) and F(NS3 -> NS4) = 3.109.
TEST(Compare, UnitWeightFTestsAreThoseOfTheUnroundedSums) {
  const auto r = compared(example("pv"), true);
  const OrderTest& bm23 = r->c.tests[kBM23];
  EXPECT_NEAR(bm23.f, 0.786, 0.0005);
  EXPECT_NEAR(bm23.p, 0.391, 0.0005);
  EXPECT_EQ(bm23.df1, 1);
  EXPECT_EQ(bm23.df2, 13);
  EXPECT_NEAR(r->c.tests[kNS34].f, 3.109, 0.0005);
  // Each F from the sums of its two rows, ((S2 - S3)/1) / (S3/13), and its P.
  for (const OrderTest& t : r->c.tests) {
    const FitResult& low = r->c.rows[t.lower].result;
    const FitResult& high = r->c.rows[t.higher].result;
    const double s2 = low.statistics.weightedSumSquares;
    const double s3 = high.statistics.weightedSumSquares;
    EXPECT_DOUBLE_EQ(t.f, (s2 - s3) / (high.n - low.n) / (s3 / (16 - high.n))) << t.name;
    EXPECT_DOUBLE_EQ(t.p, fUpperTail(t.f, high.n - low.n, 16 - high.n)) << t.name;
  }
}

// Made from BM4 with K' 2.8 and K'' +0.08: BM2 -> BM3 is not significant, so
// stepping up would stop at order 2; BM2 -> BM4 and BM3 -> BM4 are.
TEST(Compare, ASignificantLaterStepIsNeverHidden) {
  const auto r = compared(dataSet("fourth.dat"));
  const Comparison& c = r->c;
  EXPECT_FALSE(c.tests[kBM23].significant);
  EXPECT_GT(c.tests[kBM23].p, 0.5);
  EXPECT_TRUE(c.tests[kBM34].significant);
  EXPECT_TRUE(c.tests[kBM24].significant);
  const OrderChoice& bm = c.choices[0];
  EXPECT_EQ(bm.order, 4);
  EXPECT_EQ(bm.row, kBM4);
  EXPECT_EQ(bm.decidedBy, (std::vector<int>{kBM24, kBM34}));
  EXPECT_TRUE(has(bm.verdict, "Birch-Murnaghan: order 4 (BM2 -> BM4 significant, P = ")) << bm.verdict;
  EXPECT_TRUE(has(bm.verdict, "BM3 -> BM4 significant")) << bm.verdict;
  // The refined K'' is that of the data within its ESDs.
  const FitResult& bm4 = c.rows[kBM4].result;
  EXPECT_NEAR(bm4.eos.params[kKpp], 0.08, 3.0 * std::sqrt(bm4.covariance[kKpp][kKpp]));
  EXPECT_EQ(c.rows[c.bestByAicc].name, "BM4");
}

// More noise: BM3 -> BM4 is significant, yet BM4 is not significantly better
// than BM2, so order 2 stays; the significant step is named in the verdict.
TEST(Compare, ASignificantStepThatDidNotDecideIsNamed) {
  const auto r = compared(dataSet("late_step.dat"));
  const Comparison& c = r->c;
  EXPECT_TRUE(c.tests[kBM34].significant);
  EXPECT_FALSE(c.tests[kBM24].significant);
  EXPECT_FALSE(c.tests[kBM23].significant);
  EXPECT_EQ(c.choices[0].order, 2);
  EXPECT_EQ(c.choices[0].decidedBy, (std::vector<int>{kBM23, kBM24}));
  EXPECT_TRUE(has(c.choices[0].verdict, "; also BM3 -> BM4 significant, P = ")) << c.choices[0].verdict;
}

// P-V-T data: order 3 implies K'' from K0(T) at each temperature, order 4
// refines one constant K'': no F test with order 4, the reason and the AICc
// difference in its place; order 2 -> 3 is nested and tested.
TEST(Compare, OrderFourOfPvtDataIsNotNested) {
  for (const std::string& path : {dataSet("two_isotherms.dat"), example("pvt")}) {
    const auto r = compared(path);
    const Comparison& c = r->c;
    for (const int i : {kBM34, kBM24, kNS34, kNS24}) {
      const OrderTest& t = c.tests[i];
      EXPECT_EQ(t.status, TestStatus::kNotNested) << t.name;
      EXPECT_FALSE(t.closeness.made);
      EXPECT_TRUE(has(t.verdict, "not tested: on P-V-T data order ")) << t.verdict;
      EXPECT_TRUE(has(t.verdict, "so the fits are not nested; compare them by AICc (")) << t.verdict;
      char difference[32];
      std::snprintf(difference, sizeof difference, "%+.2f)", c.rows[t.higher].aicc - c.rows[t.lower].aicc);
      EXPECT_TRUE(has(t.verdict, difference)) << t.verdict;
    }
    for (const int i : {kBM23, kNS23}) EXPECT_EQ(c.tests[i].status, TestStatus::kMade);
    EXPECT_EQ(c.choices[0].order, 3);
    EXPECT_TRUE(has(c.choices[0].verdict, "BM3 -> BM4 not made: not nested on P-V-T data")) << c.choices[0].verdict;
    EXPECT_TRUE(std::any_of(c.notes.begin(), c.notes.end(), [](const std::string& n) { return n.starts_with("P-V-T data"); }));
  }
}

// Two isotherms fix alpha0 and dK/dT, not alpha1; the example's five refine all three.
TEST(Compare, ThermalParametersFollowTheIsotherms) {
  const auto two = compared(dataSet("two_isotherms.dat"));
  EXPECT_EQ(two->c.isotherms, 2);
  const auto five = compared(example("pvt"));
  EXPECT_EQ(five->c.isotherms, 5);
  for (const CompareRow& row : two->c.rows) {
    EXPECT_TRUE(row.refine[kAlpha0] && row.refine[kDKdT] && !row.refine[kAlpha1]) << row.name;
  }
  for (const CompareRow& row : five->c.rows) {
    EXPECT_TRUE(row.refine[kAlpha0] && row.refine[kDKdT] && row.refine[kAlpha1]) << row.name;
  }
}

// Sigmas twice the noise: chi2w far below 1, so VELKOR does not rescale its
// ESDs; on that unscaled ESD K' of BM3 lies within one ESD of 4, on the scale
// of the F test (s^2 = S/(N - n)) it lies beyond, as F (about distance^2) says.
TEST(Compare, TheClosenessFlagTakesTheScaleOfTheFTest) {
  const auto r = compared(dataSet("large_sigmas.dat"));
  const OrderTest& t = r->c.tests[kBM23];
  const FitResult& bm3 = r->c.rows[kBM3].result;
  ASSERT_TRUE(t.closeness.made);
  EXPECT_EQ(t.closeness.parameter, kKp);
  EXPECT_EQ(t.closeness.implied, 4.0);
  const double velkorEsd = bm3.last().rows[kKp].esd;
  EXPECT_FALSE(bm3.last().rescaled);
  EXPECT_LT(std::fabs(t.closeness.value - 4.0) / velkorEsd, 1.0);
  EXPECT_NEAR(t.closeness.esd, velkorEsd * std::sqrt(bm3.statistics.weightedChiSquared), 1e-12 * velkorEsd);
  EXPECT_GT(std::fabs(t.closeness.distance), 1.0);
  EXPECT_FALSE(t.closeness.withinOneEsd);
  EXPECT_FALSE(has(t.verdict, "within one ESD")) << t.verdict;
  EXPECT_NEAR(t.closeness.distance * t.closeness.distance, t.f, 0.1 * t.f);
}

// K'' of BM4 against the K'' the third order implies at BM4's K0 and K':
// g(K0, K') = -((3 - K')(4 - K') + 35/9) / K0 for Birch-Murnaghan and
// -(1 + (K' - 2) + (K' - 2)^2) / K0 for Natural Strain; the ESD of K'' - g
// carries K0 and K' through the gradient (-dg/dK0, -dg/dK', 1), here written out.
TEST(Compare, ImpliedKppCarriesItsUncertainty) {
  const auto r = compared(example("pv"));
  struct Case {
    int test, row;
    double (*g)(double k0, double kp);
    double (*dgdkp)(double k0, double kp);
  };
  const Case cases[] = {
      {kBM34, kBM4, [](double k0, double kp) { return -((3.0 - kp) * (4.0 - kp) + 35.0 / 9.0) / k0; },
       [](double k0, double kp) { return -(2.0 * kp - 7.0) / k0; }},
      {kNS34, kNS4, [](double k0, double kp) { return -(1.0 + (kp - 2.0) + (kp - 2.0) * (kp - 2.0)) / k0; },
       [](double k0, double kp) { return -(2.0 * kp - 3.0) / k0; }},
  };
  for (const Case& k : cases) {
    const OrderTest& t = r->c.tests[k.test];
    const FitResult& high = r->c.rows[k.row].result;
    const double k0 = high.eos.params[kK0];
    const double kp = high.eos.params[kKp];
    ASSERT_TRUE(t.closeness.made) << t.name;
    EXPECT_EQ(t.closeness.parameter, kKpp);
    EXPECT_NEAR(t.closeness.implied, k.g(k0, kp), 1e-14);
    const double g[3] = {k.g(k0, kp) / k0, -k.dgdkp(k0, kp), 1.0};  // over K0, K', K''
    const int p[3] = {kK0, kKp, kKpp};
    const double scale = high.statistics.weightedChiSquared / high.fitScale;
    double variance = 0.0;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) variance += g[i] * high.covariance[p[i]][p[j]] * scale * g[j];
    }
    EXPECT_NEAR(t.closeness.esd, std::sqrt(variance), 1e-8 * std::sqrt(variance)) << t.name;
    // The implied value's uncertainty matters: the ESD of K'' alone differs.
    EXPECT_GT(std::fabs(t.closeness.esd - std::sqrt(high.covariance[kKpp][kKpp] * scale)), 0.05 * t.closeness.esd);
    EXPECT_NEAR(t.closeness.distance, (t.closeness.value - t.closeness.implied) / t.closeness.esd, 1e-12);
    // The Wald form and F test the same nesting.
    EXPECT_NEAR(t.closeness.distance * t.closeness.distance, t.f, 0.25 * t.f) << t.name;
    EXPECT_FALSE(t.closeness.withinOneEsd);
  }
  // 2 -> 4 adds two parameters: no flag.
  EXPECT_FALSE(r->c.tests[kBM24].closeness.made);
}

// chi2w far below 1 (sigmas twice the noise), as expected (the pv example),
// far above (sigmas a quarter of the noise), not judged with unit weights.
TEST(Compare, ScatterAgainstTheSigmas) {
  struct Case {
    std::string path;
    bool unit;
    Scatter verdict;
    const char* words;
  };
  const Case cases[] = {
      {dataSet("large_sigmas.dat"), false, Scatter::kFarBelow, "is far below 1 (P(chi2 <= S) = "},
      {example("pv"), false, Scatter::kAsExpected, ""},
      {dataSet("small_sigmas.dat"), false, Scatter::kFarAbove, "is far above 1 (P(chi2 >= S) = "},
      {example("pv"), true, Scatter::kNotJudged, ""},
  };
  for (const Case& k : cases) {
    const auto r = compared(k.path, k.unit);
    const CompareRow& bm3 = r->c.rows[kBM3];
    EXPECT_EQ(bm3.scatter.verdict, k.verdict) << k.path;
    if (*k.words == '\0') {
      EXPECT_EQ(bm3.scatter.note, "");
      continue;
    }
    EXPECT_TRUE(has(bm3.scatter.note, k.words)) << bm3.scatter.note;
    const double s = bm3.result.statistics.weightedSumSquares;
    const int freedom = r->c.count - bm3.result.n;
    EXPECT_DOUBLE_EQ(bm3.scatter.lowerTail, chiSquaredLowerTail(s, freedom));
    EXPECT_DOUBLE_EQ(bm3.scatter.upperTail, chiSquaredUpperTail(s, freedom));
    EXPECT_TRUE(has(bm3.scatter.note, "on " + std::to_string(freedom) + " degrees of freedom"));
  }
}

// A probability below what a double holds is said so, not printed as 0.
TEST(Compare, AnUnderflowingProbabilityIsABound) {
  const auto r = compared(dataSet("two_isotherms.dat"));
  const CompareRow& ns2 = r->c.rows[kNS2];
  EXPECT_EQ(ns2.scatter.upperTail, 0.0);
  EXPECT_TRUE(has(ns2.scatter.note, "is far above 1 (P(chi2 >= S) < 1e-300 on 16 degrees of freedom)"))
      << ns2.scatter.note;
}

// Runs of residual signs in order of pressure, counted here from the residuals.
int runsOf(const Compared& r, const FitResult& fit) {
  std::vector<std::size_t> order(fit.data.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return r.file.points[a].pressure < r.file.points[b].pressure;
  });
  int runs = 0;
  double last = 0.0;
  for (const std::size_t k : order) {
    const double d = fit.data[k].residual;
    if (d == 0.0) continue;
    if (last == 0.0 || (d > 0.0) != (last > 0.0)) ++runs;
    last = d;
  }
  return runs;
}

// Made from Vinet with K' 6 to 30 GPa: the second orders, with K' fixed at 4
// or 2, misfit in long runs of one sign; BM3 and Vinet do not.
TEST(Compare, RunsTestFindsSystematicMisfit) {
  const auto r = compared(dataSet("misfit.dat"));
  for (const CompareRow& row : r->c.rows) {
    ASSERT_TRUE(row.runs.made) << row.name;
    EXPECT_EQ(row.runs.runs, runsOf(*r, row.result)) << row.name;
    EXPECT_EQ(row.runs.positive + row.runs.negative, 20);
    EXPECT_DOUBLE_EQ(row.runs.p, runsLowerTail(row.runs.runs, row.runs.positive, row.runs.negative));
  }
  for (const int i : {kBM2, kNS2}) {
    const CompareRow& row = r->c.rows[i];
    EXPECT_TRUE(row.runs.significant) << row.name;
    EXPECT_TRUE(has(row.runs.note, "residuals ordered by pressure")) << row.runs.note;
    EXPECT_TRUE(has(row.runs.note, "a sign of systematic misfit")) << row.runs.note;
  }
  for (const int i : {kBM3, kV}) {
    EXPECT_FALSE(r->c.rows[i].runs.significant) << r->c.rows[i].name;
    EXPECT_EQ(r->c.rows[i].runs.note, "");
  }
}

// AICc sets the families side by side: on Vinet data Vinet is lowest; every
// difference is to the lowest; the formula is that of the weights.
TEST(Compare, AiccSetsFamiliesSideBySide) {
  const auto r = compared(dataSet("misfit.dat"));
  const Comparison& c = r->c;
  EXPECT_EQ(c.rows[c.bestByAicc].name, "V");
  EXPECT_EQ(c.rows[kV].deltaAicc, 0.0);
  for (const CompareRow& row : c.rows) EXPECT_GE(row.deltaAicc, 0.0) << row.name;
  EXPECT_TRUE(c.aiccVerdict.starts_with("lowest AICc: V; within 2 of it: ")) << c.aiccVerdict;
  EXPECT_TRUE(has(c.aiccRule, "AICc = S + 2n + 2n(n+1)/(N-n-1)")) << c.aiccRule;
  // N = 20, n = 3: S + 6 + 24/16.
  const double s = c.rows[kV].result.statistics.weightedSumSquares;
  EXPECT_DOUBLE_EQ(c.rows[kV].aicc, s + 6.0 + 1.5);
  // Unit weights: N ln(S/N) + 2k + 2k(k+1)/(N-k-1) with k = n + 1; pv, BM2:
  // k = 3, 16 ln(S/16) + 6 + 24/12.
  const auto unit = compared(example("pv"), true);
  const double su = unit->c.rows[kBM2].result.statistics.weightedSumSquares;
  EXPECT_NEAR(unit->c.rows[kBM2].aicc, 16.0 * std::log(su / 16.0) + 6.0 + 2.0, 1e-12);
  EXPECT_TRUE(has(unit->c.aiccRule, "one unknown variance")) << unit->c.aiccRule;
}

// Order 3 starts from order 2's result and order 4 from order 3's (K'' at the
// value order 3 implies); order 2, Murnaghan and Vinet start from the data.
TEST(Compare, EachOrderStartsFromTheOneBelow) {
  const auto r = compared(example("pv"));
  const Comparison& c = r->c;
  for (const int i : {kM, kBM2, kV, kNS2}) {
    const CompareRow& row = c.rows[i];
    EXPECT_EQ(row.startFrom, "data") << row.name;
    Eos shape = row.start;
    const Eos chosen = startingEos(r->file.points, shape);
    EXPECT_EQ(row.start.params[kV0], chosen.params[kV0]) << row.name;
    EXPECT_EQ(row.start.params[kK0], chosen.params[kK0]) << row.name;
  }
  for (const auto& [low, high] : {std::pair{kBM2, kBM3}, std::pair{kBM3, kBM4}, std::pair{kNS2, kNS3}, std::pair{kNS3, kNS4}}) {
    const CompareRow& row = c.rows[high];
    EXPECT_EQ(row.startFrom, c.rows[low].name);
    for (const int p : {kV0, kK0, kKp}) EXPECT_EQ(row.start.params[p], c.rows[low].result.eos.params[p]) << row.name;
  }
  EXPECT_EQ(c.rows[kBM4].start.params[kKpp], c.rows[kBM3].result.eos.params[kKpp]);
}

// Starting values given in place of the data's; a start that is not valid
// makes no fit, and the tests say why.
TEST(Compare, GivenStartingValues) {
  DataFile file = readDataFile(example("pv"));
  CompareProblem p;
  p.data = file.points;
  p.sigmaInWeights = file.sigmaPresent;
  p.startGiven[kV0] = p.startGiven[kK0] = true;
  p.start[kV0] = 74.5;
  p.start[kK0] = 150.0;
  const Comparison c = compareEos(p);
  for (const int i : {kM, kBM2, kV, kNS2}) {
    EXPECT_EQ(c.rows[i].start.params[kV0], 74.5);
    EXPECT_EQ(c.rows[i].start.params[kK0], 150.0);
  }
  EXPECT_EQ(c.choices[0].order, 2);

  p.start[kK0] = 0.0;
  const Comparison refused = compareEos(p);
  for (const int i : {kM, kBM2, kV, kNS2}) {
    const CompareRow& row = refused.rows[i];
    EXPECT_FALSE(row.startValid) << row.name;
    EXPECT_EQ(row.end, "start not valid");
    EXPECT_EQ(row.result.cycles, 0);
  }
  // Orders 3 and 4 have no result below them to start from: the data's
  // values, with the given ones, are no better.
  EXPECT_EQ(refused.rows[kBM3].end, "start not valid");
  EXPECT_EQ(refused.tests[kBM23].verdict, "not tested: BM2 start not valid");
  EXPECT_EQ(refused.choices[0].order, 0);
  EXPECT_EQ(refused.choices[0].verdict, "Birch-Murnaghan: no order (no fit of the family converged)");
  EXPECT_EQ(refused.bestByAicc, -1);
}

// Four data: the fourth orders have too few; the others are compared.
TEST(Compare, TooFewDataForTheFourthOrders) {
  const auto r = compared(dataSet("four_points.dat"));
  const Comparison& c = r->c;
  for (const int i : {kBM4, kNS4}) {
    EXPECT_EQ(c.rows[i].result.end, FitEnd::kTooFewData);
    EXPECT_EQ(c.rows[i].end, "too few data");
    EXPECT_FALSE(c.rows[i].runs.made);
    EXPECT_TRUE(std::isnan(c.rows[i].aicc));
  }
  EXPECT_EQ(c.tests[kBM34].status, TestStatus::kNotMade);
  EXPECT_EQ(c.tests[kBM34].verdict, "not tested: BM4 too few data");
  EXPECT_EQ(c.tests[kNS24].verdict, "not tested: NS4 too few data");
  EXPECT_EQ(c.choices[0].order, 2);
  EXPECT_TRUE(has(c.choices[0].verdict, "BM2 -> BM4 not made: BM4 too few data")) << c.choices[0].verdict;
  // N - n - 1 = 0 for three parameters: no AICc.
  EXPECT_TRUE(std::isnan(c.rows[kBM3].aicc));
  EXPECT_TRUE(std::isfinite(c.rows[kBM2].aicc));
}

TEST(Compare, NoData) {
  const Comparison c = compareEos(CompareProblem{});
  EXPECT_EQ(c.count, 0);
  EXPECT_EQ(c.isotherms, 0);
  for (const CompareRow& row : c.rows) EXPECT_EQ(row.result.end, FitEnd::kTooFewData) << row.name;
  for (const OrderTest& t : c.tests) EXPECT_EQ(t.status, TestStatus::kNotMade);
  for (const OrderChoice& choice : c.choices) EXPECT_EQ(choice.order, 0);
  EXPECT_EQ(c.bestByAicc, -1);
  EXPECT_EQ(c.aiccVerdict, "no AICc: no fit converged");
}

}  // namespace
}  // namespace velkor
