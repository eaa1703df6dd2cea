// The comparison of all EoS, rule by rule, each on a data set made for it
// (tests/compare/data, written by make_data.py from the textbook equations)
// or on the examples: the F tests on the full-precision sums, the closed test
// of the orders, order 4 of P-V-T data not nested, the closeness flags on the
// scale of the F test and of the table, the sigmas of a data set, scatter,
// runs (per isotherm on P-V-T data), AICc and its scale, a datum that carries
// the weight, the words of the verdicts, the seeding of the orders, and the
// stops. Statistics of the sets made for AICc and the weights are set against
// scipy's (distribution_values.h).
#include "velkor/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>

#include "compare/distribution_values.h"
#include "compare/order_tests.h"
#include "compare/texts.h"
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

// A number in a printf format.
std::string format(const char* f, double x) {
  char text[64];
  std::snprintf(text, sizeof text, f, x);
  return text;
}

int countHaving(const std::vector<std::string>& notes, const std::string& part) {
  return static_cast<int>(
      std::count_if(notes.begin(), notes.end(), [&](const std::string& n) { return has(n, part); }));
}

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
// stepping up would stop at order 2; BM2 -> BM4 rejects BM2 at 0.05/2 and
// BM3 -> BM4 rejects BM3 at 0.05.
TEST(Compare, ASignificantLaterStepIsNeverHidden) {
  const auto r = compared(dataSet("fourth.dat"));
  const Comparison& c = r->c;
  EXPECT_FALSE(c.tests[kBM23].significant);
  EXPECT_GT(c.tests[kBM23].p, 0.5);
  EXPECT_TRUE(c.tests[kBM34].significant);
  EXPECT_LT(c.tests[kBM24].p, 0.025);
  const OrderChoice& bm = c.choices[0];
  EXPECT_EQ(bm.order, 4);
  EXPECT_EQ(bm.row, kBM4);
  EXPECT_EQ(bm.decidedBy, (std::vector<int>{kBM23, kBM24, kBM34}));
  ASSERT_EQ(bm.steps.size(), 3u);
  EXPECT_TRUE(bm.steps[0].rejected && bm.steps[1].rejected && !bm.steps[2].rejected);
  EXPECT_EQ(bm.steps[0].level, 0.025);
  EXPECT_EQ(bm.steps[1].level, 0.05);
  EXPECT_TRUE(bm.steps[2].tests.empty());
  const std::string expected = "Birch-Murnaghan: order 4 (BM2 rejected: BM2 -> BM3 P = " +
                               format("%#.2g", c.tests[kBM23].p) + ", BM2 -> BM4 P = " +
                               format("%#.2g", c.tests[kBM24].p) +
                               ", the least below 0.05/2; BM3 rejected: BM3 -> BM4 P = " +
                               format("%#.2g", c.tests[kBM34].p) + ", below 0.05)";
  EXPECT_EQ(bm.verdict, expected);
  // The refined K'' is that of the data within its ESDs.
  const FitResult& bm4 = c.rows[kBM4].result;
  EXPECT_NEAR(bm4.eos.params[kKpp], 0.08, 3.0 * std::sqrt(fullCovariance(bm4)[kKpp][kKpp]));
  EXPECT_EQ(c.rows[c.bestByAicc].name, "BM4");
}

// More noise: BM3 -> BM4 is below 0.05, yet BM4 is not significantly better
// than BM2, so order 2 stands and BM3 is never tested; the test below 0.05 is
// named in the verdict all the same.
TEST(Compare, ASignificantStepThatDidNotDecideIsNamed) {
  const auto r = compared(dataSet("late_step.dat"));
  const Comparison& c = r->c;
  EXPECT_TRUE(c.tests[kBM34].significant);
  EXPECT_FALSE(c.tests[kBM24].significant);
  EXPECT_FALSE(c.tests[kBM23].significant);
  EXPECT_EQ(c.choices[0].order, 2);
  EXPECT_EQ(c.choices[0].decidedBy, (std::vector<int>{kBM23, kBM24}));
  EXPECT_TRUE(has(c.choices[0].verdict, "; also BM3 -> BM4 P = " + format("%#.2g", c.tests[kBM34].p) +
                                            ", below 0.05, not reached while BM2 stands)"))
      << c.choices[0].verdict;
}

// The closed test on hand-made tests of one family: an order is rejected when
// the least P of its tests is below 0.05 over their number, and only once the
// orders below it are; the order chosen is the first not rejected. The
// step-wise choice at 0.05 per test would take the order in `perStep`.
TEST(Compare, TheOrderIsChosenByClosedTesting) {
  struct Case {
    double p23, p34, p24;  // NAN: not made
    bool converged[3];     // orders 2, 3, 4
    int order;
    int perStep;
  };
  const Case cases[] = {
      {0.50, 0.20, 0.30, {true, true, true}, 2, 2},
      {0.03, 0.50, 0.20, {true, true, true}, 2, 3},    // 0.03 is not below 0.05/2
      {0.02, 0.50, 0.20, {true, true, true}, 3, 3},
      {0.60, 0.01, 0.02, {true, true, true}, 4, 4},    // BM2 -> BM4 rejects 2, BM3 -> BM4 rejects 3
      {0.60, 0.04, 0.03, {true, true, true}, 2, 4},    // 0.03 is not below 0.05/2
      {0.01, 0.04, 0.30, {true, true, true}, 4, 4},    // 3 rejected at 0.05 once 2 is rejected
      {0.04, 0.01, 0.30, {true, true, true}, 2, 4},    // 3 -> 4 is never reached
      {0.04, NAN, NAN, {true, true, false}, 3, 3},     // one test from order 2: level 0.05
      {NAN, NAN, 0.04, {true, false, true}, 4, 4},     // order 3 did not converge
      {NAN, 0.30, NAN, {false, true, true}, 3, 3},     // order 2 did not converge
      {NAN, NAN, NAN, {false, false, false}, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.p23 << " " << k.p34 << " " << k.p24);
    std::vector<CompareRow> rows(3);
    for (int i = 0; i < 3; ++i) {
      rows[i].family = "Birch-Murnaghan";
      rows[i].order = i + 2;
      rows[i].result.end = k.converged[i] ? FitEnd::kConverged : FitEnd::kDiverged;
    }
    std::vector<OrderTest> tests;
    for (const auto& [low, high, p] : {std::tuple{0, 1, k.p23}, std::tuple{1, 2, k.p34}, std::tuple{0, 2, k.p24}}) {
      OrderTest t;
      t.family = "Birch-Murnaghan";
      t.lower = low;
      t.higher = high;
      t.status = std::isnan(p) ? TestStatus::kNotMade : TestStatus::kMade;
      t.p = std::isnan(p) ? 1.0 : p;
      t.significant = t.p < kSignificance;
      tests.push_back(t);
    }
    const OrderChoice choice = chooseOrder(rows, tests, {0, 1, 2});
    EXPECT_EQ(choice.order, k.order);
    // The step-wise rule: the lowest converged order with no test below 0.05.
    int perStep = 0;
    for (int r = 0; r < 3 && perStep == 0; ++r) {
      if (!k.converged[r]) continue;
      const bool below = std::any_of(tests.begin(), tests.end(), [&](const OrderTest& t) {
        return t.lower == r && t.status == TestStatus::kMade && t.p < kSignificance;
      });
      if (!below) perStep = r + 2;
    }
    EXPECT_EQ(perStep, k.perStep);
  }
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
  // Beside it, the same difference in the ESD the table shows (VELKOR's, not
  // rescaled): within one ESD, as the table's cells read.
  EXPECT_NEAR(t.closeness.tableEsd, velkorEsd, 1e-12 * velkorEsd);
  EXPECT_NEAR(t.closeness.tableDistance, (t.closeness.value - 4.0) / velkorEsd, 1e-12);
  EXPECT_LT(std::fabs(t.closeness.tableDistance), 1.0);
  // chi2w above 1: the table's ESDs are rescaled by it, the two scales agree.
  const auto above = compared(dataSet("scale.dat"));
  const Closeness& same = above->c.tests[kBM23].closeness;
  EXPECT_NEAR(same.tableDistance, same.distance, 1e-12 * std::fabs(same.distance));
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
    const Matrix7 covariance = fullCovariance(high);
    double variance = 0.0;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) variance += g[i] * covariance[p[i]][p[j]] * scale * g[j];
    }
    EXPECT_NEAR(t.closeness.esd, std::sqrt(variance), 1e-8 * std::sqrt(variance)) << t.name;
    // The implied value's uncertainty matters: the ESD of K'' alone differs.
    EXPECT_GT(std::fabs(t.closeness.esd - std::sqrt(covariance[kKpp][kKpp] * scale)), 0.05 * t.closeness.esd);
    EXPECT_NEAR(t.closeness.distance, (t.closeness.value - t.closeness.implied) / t.closeness.esd, 1e-12);
    // The Wald form and F test the same nesting.
    EXPECT_NEAR(t.closeness.distance * t.closeness.distance, t.f, 0.25 * t.f) << t.name;
    EXPECT_FALSE(t.closeness.withinOneEsd);
  }
  // 2 -> 4 adds two parameters: no flag.
  EXPECT_FALSE(r->c.tests[kBM24].closeness.made);
}

// The sigmas are one property of the data set: judged once, on the fit of
// lowest chi2w, far below 1 (sigmas twice the noise), as expected (the pv
// example), far above (sigmas a quarter of the noise), not judged with unit
// weights; one note for the set, none for a fit. Each fit keeps its own tails.
TEST(Compare, TheSigmasAreJudgedOncePerDataSet) {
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
    SCOPED_TRACE(k.path);
    const auto r = compared(k.path, k.unit);
    const Comparison& c = r->c;
    EXPECT_EQ(c.sigmas.verdict, k.verdict);
    if (k.verdict == Scatter::kNotJudged) {
      EXPECT_EQ(c.sigmaRow, -1);
    } else {
      // The fit of lowest chi2w.
      for (const CompareRow& row : c.rows) {
        EXPECT_LE(c.rows[c.sigmaRow].result.statistics.weightedChiSquared, row.result.statistics.weightedChiSquared)
            << row.name;
      }
      const FitResult& judged = c.rows[c.sigmaRow].result;
      const int freedom = c.count - judged.n;
      EXPECT_DOUBLE_EQ(c.sigmas.lowerTail, chiSquaredLowerTail(judged.statistics.weightedSumSquares, freedom));
      EXPECT_DOUBLE_EQ(c.sigmas.upperTail, chiSquaredUpperTail(judged.statistics.weightedSumSquares, freedom));
    }
    EXPECT_EQ(countHaving(c.notes, "The sigmas: "), *k.words == '\0' ? 0 : 1);
    if (*k.words != '\0') {
      EXPECT_TRUE(c.notes[0].starts_with("The sigmas: chi2w ")) << c.notes[0];
      EXPECT_TRUE(has(c.notes[0], k.words)) << c.notes[0];
      const int freedom = c.count - c.rows[c.sigmaRow].result.n;
      EXPECT_TRUE(has(c.notes[0], " of " + c.rows[c.sigmaRow].name + ", the fit of lowest chi2w, is "));
      EXPECT_TRUE(has(c.notes[0], " on " + std::to_string(freedom) + " degrees of freedom): "));
    }
    for (const CompareRow& row : c.rows) {
      // Far above for the set: no fit is singled out (far above while the
      // set is not is a misfit, AFitFarAboveSigmasThatHoldIsAMisfit).
      if (k.verdict == Scatter::kFarAbove) {
        EXPECT_EQ(row.scatter.note, "") << row.name;
      }
      const int freedom = c.count - row.result.n;
      if (row.scatter.verdict == Scatter::kNotJudged) continue;
      EXPECT_DOUBLE_EQ(row.scatter.upperTail, chiSquaredUpperTail(row.result.statistics.weightedSumSquares, freedom));
    }
  }
}

// A fit far above its sigmas while the fit of lowest chi2w is not: a note of
// misfit for that fit alone (NS2 of the pv example, chi2w 2.61 on 14 degrees of
// freedom, P 0.000846 as scipy's chi2.sf(36.6, 14) gives it at three digits).
TEST(Compare, AFitFarAboveSigmasThatHoldIsAMisfit) {
  const auto r = compared(example("pv"));
  const Comparison& c = r->c;
  EXPECT_EQ(c.sigmas.verdict, Scatter::kAsExpected);
  const CompareRow& ns2 = c.rows[kNS2];
  const std::string expected = "chi2w 2.61 is far above 1 (P(chi2 >= S) = " + format("%#.3g", ns2.scatter.upperTail) +
                               " on 14 degrees of freedom) while that of " + c.rows[c.sigmaRow].name +
                               " is not: a sign that the EoS does not fit; its ESDs are rescaled by chi2w";
  EXPECT_EQ(ns2.scatter.note, expected);
  EXPECT_EQ(format("%#.3g", ns2.scatter.upperTail), "0.000846");
  for (const CompareRow& row : c.rows) {
    if (row.name != "NS2") {
      EXPECT_EQ(row.scatter.note, "") << row.name;
    }
  }
}

// A printed P never sits on the wrong side of the level it is set against:
// the digits asked for, more where these would round it across the level.
TEST(Compare, AProbabilityIsPrintedOnItsSideOfTheLevel) {
  struct Case {
    double p, level;
    int digits;
    const char* words;
  };
  const Case cases[] = {
      {0.0248, 0.025, 3, "= 0.0248"},     {0.02496, 0.025, 3, "= 0.02496"},   {0.025, 0.025, 3, "= 0.0250"},
      {0.02504, 0.025, 3, "= 0.0250"},    {0.0249999, 0.025, 3, "= 0.0249999"}, {0.5, 0.05, 2, "= 0.50"},
      {0.0496, 0.05, 2, "= 0.0496"},      {0.0504, 0.05, 2, "= 0.050"},       {1.234e-7, 0.05, 2, "= 1.2e-07"},
      {0.0351, 0.05 / 2.0, 2, "= 0.035"}, {1e-301, 0.05, 2, "< 1e-300"},
  };
  for (const Case& k : cases) EXPECT_EQ(probabilityWords(k.p, k.level, k.digits), k.words) << k.p;
}

// A probability below what a double holds is said so, not printed as 0.
TEST(Compare, AnUnderflowingProbabilityIsABound) {
  const auto r = compared(dataSet("two_isotherms.dat"));
  const CompareRow& ns2 = r->c.rows[kNS2];
  EXPECT_EQ(ns2.scatter.upperTail, 0.0);
  EXPECT_TRUE(has(ns2.scatter.note, "is far above 1 (P(chi2 >= S) < 1e-300 on 16 degrees of freedom) while that of "))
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

// P-V-T data: the runs are counted in order of pressure within each isotherm
// (temperatures more than 5 K apart) and summed, so a misfit along T is not
// blurred by sorting all isotherms together; P is the exact tail of the sum,
// scipy's (distribution_values.h) for BM3 (22 runs) and NS2 (15 runs, where
// the pressures of all isotherms sorted together give 5).
TEST(Compare, RunsOfPvtDataAreCountedPerIsotherm) {
  const auto r = compared(example("pvt"));
  const Comparison& c = r->c;
  const std::vector<DataPoint>& data = r->file.points;
  std::vector<std::size_t> byTemperature(data.size());
  std::iota(byTemperature.begin(), byTemperature.end(), std::size_t{0});
  std::stable_sort(byTemperature.begin(), byTemperature.end(),
                   [&](std::size_t a, std::size_t b) { return data[a].temperature < data[b].temperature; });
  std::vector<std::vector<std::size_t>> isotherms;
  for (const std::size_t k : byTemperature) {
    if (isotherms.empty() || data[k].temperature - data[isotherms.back().back()].temperature > 5.0) {
      isotherms.emplace_back();
    }
    isotherms.back().push_back(k);
  }
  ASSERT_EQ(isotherms.size(), 5u);
  EXPECT_EQ(c.isotherms, 5);  // the grouping of the thermal parameters
  for (const CompareRow& row : c.rows) {
    SCOPED_TRACE(row.name);
    int runs = 0;
    std::vector<SignCounts> counts;
    for (std::vector<std::size_t> isotherm : isotherms) {
      std::stable_sort(isotherm.begin(), isotherm.end(),
                       [&](std::size_t a, std::size_t b) { return data[a].pressure < data[b].pressure; });
      SignCounts signs;
      double last = 0.0;
      for (const std::size_t k : isotherm) {
        const double d = row.result.data[k].residual;
        (d > 0.0 ? signs.positive : signs.negative) += 1;
        if (last == 0.0 || (d > 0.0) != (last > 0.0)) ++runs;
        last = d;
      }
      counts.push_back(signs);
    }
    EXPECT_EQ(row.runs.runs, runs);
    EXPECT_EQ(row.runs.sequences, 5);
    EXPECT_DOUBLE_EQ(row.runs.p, runsSumLowerTail(runs, counts));
    EXPECT_DOUBLE_EQ(row.runs.expected, runsSumExpected(counts));
  }
  const auto& bm3 = test::distributions::kRunsSums[0];
  const auto& ns2 = test::distributions::kRunsSums[1];
  EXPECT_EQ(c.rows[kBM3].runs.runs, bm3.runs);
  EXPECT_NEAR(c.rows[kBM3].runs.p, bm3.p, 1e-12);
  EXPECT_EQ(c.rows[kNS2].runs.runs, ns2.runs);
  EXPECT_NEAR(c.rows[kNS2].runs.p, ns2.p, 1e-12 * ns2.p);
  EXPECT_EQ(runsOf(*r, c.rows[kNS2].result), 5);
  EXPECT_EQ(c.rows[kNS2].runs.note,
            "15 runs of signs in 35 residuals ordered by pressure within each of 5 isotherms, " +
                format("%.1f", c.rows[kNS2].runs.expected) + " expected (P = " + format("%#.2g", ns2.p) +
                "): a sign of systematic misfit");
  EXPECT_EQ(countHaving(c.notes, "counted in order of pressure within each isotherm and summed"), 1);
  // Isothermal data: one sequence, as before.
  const auto pv = compared(example("pv"));
  EXPECT_EQ(pv->c.rows[kNS2].runs.sequences, 1);
  EXPECT_EQ(countHaving(pv->c.notes, "within each isotherm"), 0);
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
  EXPECT_TRUE(c.aiccVerdict.ends_with(" (AICc on the sigmas as given)")) << c.aiccVerdict;
  EXPECT_EQ(c.aiccForm, AiccForm::kKnownSigmas);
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
  EXPECT_EQ(unit->c.aiccForm, AiccForm::kUnitWeights);
  EXPECT_TRUE(unit->c.aiccVerdict.ends_with(" (AICc of unit weights)")) << unit->c.aiccVerdict;
}

// The row of a set of distribution_values.h.
const test::distributions::ComparedSet& scipySet(const std::string& file) {
  for (const auto& set : test::distributions::kComparedSets) {
    if (file == set.file) return set;
  }
  throw std::runtime_error(file);
}

// "NS3: M, BM3, V": the lowest AICc and those within 2 of it, in the order of
// the rows, by the differences of one form.
std::string verdictOf(const Comparison& c, const std::vector<double>& aicc) {
  const int best = static_cast<int>(std::min_element(aicc.begin(), aicc.end()) - aicc.begin());
  std::string words = c.rows[best].name + ":";
  const char* separator = " ";
  for (int i = 0; i < kCompareFitCount; ++i) {
    if (i == best || !(aicc[i] - aicc[best] <= 2.0)) continue;
    words += separator + c.rows[i].name;
    separator = ", ";
  }
  return words;
}

// Sigmas half the noise: chi2w near 4 for every fit, far above 1 for the fit
// of lowest chi2w too. AICc then takes its scale from the scatter, N ln(S/N) +
// 2k + 2k(k+1)/(N-k-1) with k = n + 1 on the weighted S; on the sigmas as
// given every difference would be about chi2w times larger, and BM3, one ESD
// of K'' from BM4 (P 0.27), would fall more than 2 behind. Every number
// against scipy's fits of the same data.
TEST(Compare, AiccTakesItsScaleFromTheScatterWhenTheSigmasAreFarTooSmall) {
  const auto r = compared(dataSet("scale.dat"));
  const Comparison& c = r->c;
  const auto& ref = scipySet("scale.dat");
  EXPECT_EQ(c.sigmas.verdict, Scatter::kFarAbove);
  EXPECT_EQ(c.rows[c.sigmaRow].name, ref.reference);
  EXPECT_NEAR(c.sigmas.upperTail, ref.upper, 1e-6 * ref.upper);
  EXPECT_EQ(c.aiccForm, AiccForm::kScaleEstimated);
  std::vector<double> known, scale;
  for (int i = 0; i < kCompareFitCount; ++i) {
    const CompareRow& row = c.rows[i];
    const auto& fit = ref.fits[i];
    ASSERT_EQ(row.name, fit.name);
    // VELKOR stops once the sum of |shift/ESD| is below 1e-5, scipy at the
    // least sum: the two agree to about 1e-9 of S.
    const double s = row.result.statistics.weightedSumSquares;
    EXPECT_NEAR(s, fit.s, 1e-8 * fit.s) << row.name;
    const double n = row.result.n;
    const double k = n + 1.0;
    EXPECT_NEAR(row.aicc, 20.0 * std::log(s / 20.0) + 2.0 * k + 2.0 * k * (k + 1.0) / (20.0 - k - 1.0), 1e-12)
        << row.name;
    EXPECT_NEAR(row.aicc, fit.aiccScale, 1e-7) << row.name;
    known.push_back(s + 2.0 * n + 2.0 * n * (n + 1.0) / (20.0 - n - 1.0));
    EXPECT_NEAR(known.back(), fit.aiccKnown, 1e-7) << row.name;
    scale.push_back(row.aicc);
  }
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.tests[i].p, ref.testP[i], 1e-7 * ref.testP[i] + 1e-12) << c.tests[i].name;
  EXPECT_EQ(verdictOf(c, scale), ref.scaleVerdict);
  EXPECT_EQ(verdictOf(c, known), ref.knownVerdict);
  EXPECT_NE(std::string(ref.scaleVerdict), ref.knownVerdict);
  EXPECT_EQ(c.aiccVerdict,
            "lowest AICc: NS3; within 2 of it: M, BM3, V (AICc with the scale estimated from the scatter)");
  EXPECT_TRUE(c.aiccRule.starts_with("AICc = N ln(S/N) + 2k + 2k(k+1)/(N-k-1) with S the weighted sum of squares and "
                                     "k = n + 1: the scatter is far above the sigmas"))
      << c.aiccRule;
  // The F tests estimate the scale as well: BM3 is not rejected against BM4.
  EXPECT_EQ(c.choices[0].order, 3);
  // The note on the sigmas, once: chi2w of NS3 to three digits and its P.
  const std::string note = "The sigmas: chi2w " + format("%#.3g", c.rows[kNS3].result.statistics.weightedChiSquared) +
                           " of NS3, the fit of lowest chi2w, is far above 1 (P(chi2 >= S) = " +
                           format("%#.3g", ref.upper) +
                           " on 17 degrees of freedom): the scatter is larger than the sigmas, or no EoS here fits; "
                           "the ESDs are rescaled by chi2w, and AICc takes its scale from the scatter";
  EXPECT_EQ(c.notes.at(0), note);
}

// Sigma P 3 % of P: the point at 0.0001 GPa has sigma 3e-6 and weight 1.1e11,
// the others at most 1.1e3, so it carries nearly all the weight of every fit
// (sigma P alone: the same weights in each), and the comparison names it once.
TEST(Compare, ADatumThatCarriesTheWeightIsNamed) {
  const auto r = compared(dataSet("percent.dat"));
  const Comparison& c = r->c;
  for (const CompareRow& row : c.rows) {
    const DominantWeight d = dominantWeight(r->file.points, row.result);
    ASSERT_TRUE(d.found) << row.name;
    EXPECT_EQ(d.datum, 1);
    double total = 0.0;
    for (const DatumFit& f : row.result.data) total += f.weight;
    EXPECT_DOUBLE_EQ(d.weight, 1.0 / (3e-6 * 3e-6));
    EXPECT_DOUBLE_EQ(d.share, d.weight / total);
    EXPECT_DOUBLE_EQ(d.nextWeight, 1.0 / (0.03 * 0.03));
    EXPECT_EQ(d.note, "datum 1 (P = 0.0001, V = 46.5) carries over 99.9 % of the total weight (weight 1.11e+11, the "
                      "next largest 1.11e+03): it outweighs all the other data together, so the fit is held at it "
                      "and the ESDs of what it fixes rest on its sigma alone; check that sigma (one in per cent of P "
                      "is near 0 at P near 0)");
  }
  EXPECT_EQ(countHaving(c.notes, "datum 1 (P = 0.0001, V = 46.5) carries more than half of the total weight in every "
                                 "fit (over 99.9 %: weight 1.11e+11, the next largest 1.11e+03): it outweighs"),
            1);
  // The least squares held at the datum are scipy's all the same.
  const auto& ref = scipySet("percent.dat");
  for (int i = 0; i < kCompareFitCount; ++i) {
    const double s = c.rows[i].result.statistics.weightedSumSquares;
    EXPECT_NEAR(s, ref.fits[i].s, 1e-8 * ref.fits[i].s) << ref.fits[i].name;
  }
  EXPECT_EQ(c.rows[c.sigmaRow].name, ref.reference);
  EXPECT_NEAR(c.sigmas.upperTail, ref.upper, 1e-8);
  // The pv example: no datum outweighs the others.
  const auto pv = compared(example("pv"));
  EXPECT_EQ(countHaving(pv->c.notes, "of the total weight"), 0);
  EXPECT_FALSE(dominantWeight(pv->file.points, pv->c.rows[kBM3].result).found);
  // A fit that did not complete has no weights to judge.
  EXPECT_FALSE(dominantWeight(r->file.points, FitResult{}).found);
}

// Shares of a hand-made fit's weights: more than half is the rule, exactly
// half is not; a cell edge is named as the edge read.
TEST(Compare, TheShareOfTheWeight) {
  struct Case {
    std::vector<double> weights;
    bool found;
    int datum;
    double share;
  };
  const Case cases[] = {
      {{1.0, 1.0, 2.0}, false, 0, 0.0},  {{1.0, 1.0, 2.1}, true, 3, 2.1 / 4.1},
      {{9.0, 0.5, 0.5}, true, 1, 0.9},   {{1.0, 1.0}, false, 0, 0.0},
  };
  for (const Case& k : cases) {
    FitResult fit;
    fit.end = FitEnd::kConverged;
    std::vector<DataPoint> data(k.weights.size());
    for (std::size_t i = 0; i < k.weights.size(); ++i) {
      fit.data.push_back({0.0, k.weights[i], 0.0});
      data[i].pressure = 1.5 * static_cast<double>(i);
      data[i].readVolume = 4.25;
    }
    fit.eos.linear = true;
    const DominantWeight d = dominantWeight(data, fit);
    EXPECT_EQ(d.found, k.found);
    if (!k.found) continue;
    EXPECT_EQ(d.datum, k.datum);
    EXPECT_DOUBLE_EQ(d.share, k.share);
    const std::string named = "datum " + std::to_string(k.datum) + " (P = " + format("%g", 1.5 * (k.datum - 1)) +
                              ", a = 4.25) carries " + format("%.1f", 100.0 * k.share) + " % of the total weight";
    EXPECT_TRUE(d.note.starts_with(named)) << d.note;
  }
}

// The words of each test of the pv example, worked out from its numbers: the
// lower order's constraint, not rejected or rejected at 5 %, P to two digits,
// and the closeness within one ESD; and each order choice.
TEST(Compare, VerdictsAreWordedAsTests) {
  const auto r = compared(example("pv"));
  const Comparison& c = r->c;
  const auto p = [&](int t) { return format("%#.2g", c.tests[t].p); };
  const auto esd = [&](int t) { return format("%.2f", std::fabs(c.tests[t].closeness.distance)); };
  EXPECT_EQ(c.tests[kBM23].verdict, "K' = 4 not rejected at 5 % (P = " + p(kBM23) + "); K' is within one ESD of 4 (" +
                                        esd(kBM23) + " ESD)");
  EXPECT_EQ(c.tests[kBM34].verdict, "K'' = the value BM3 implies not rejected at 5 % (P = " + p(kBM34) + ")");
  EXPECT_EQ(c.tests[kBM24].verdict,
            "K' = 4 and K'' = the value BM2 implies not rejected at 5 % (P = " + p(kBM24) + ")");
  EXPECT_EQ(c.tests[kNS23].verdict, "K' = 2 rejected at 5 % (P = " + p(kNS23) + ")");
  EXPECT_EQ(c.tests[kNS24].verdict, "K' = 2 and K'' = the value NS2 implies rejected at 5 % (P = " + p(kNS24) + ")");
  EXPECT_EQ(c.choices[0].verdict, "Birch-Murnaghan: order 2 (BM2 not rejected: BM2 -> BM3 P = " + p(kBM23) +
                                      ", BM2 -> BM4 P = " + p(kBM24) + ", none below 0.05/2)");
  EXPECT_EQ(c.choices[1].verdict, "Natural Strain: order 3 (NS2 rejected: NS2 -> NS3 P = " + p(kNS23) +
                                      ", NS2 -> NS4 P = " + p(kNS24) +
                                      ", the least below 0.05/2; NS3 not rejected: NS3 -> NS4 P = " + p(kNS34) +
                                      ", not below 0.05)");
  EXPECT_EQ(c.aiccVerdict, "lowest AICc: BM2; no other fit within 2 of it (AICc on the sigmas as given)");
  for (const OrderTest& t : c.tests) EXPECT_FALSE(has(t.verdict, "support")) << t.verdict;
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
