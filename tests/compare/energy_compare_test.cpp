// The comparison of every E(V) form on one E-V data set, rule by rule: each
// row is the E-V fit of its start (the data's, or the order below's result),
// the F tests, the closed test and AICc follow their formulas on the rows'
// sums, the runs are counted in order of volume, starts the data do not give
// are rows without a fit in energyStart's words, a fit whose minimum leaves the
// volumes sampled says so, a datum that carries the weight is named by its V
// and E; and its table, section by section, worked out from the formats of
// the cells.
#include "velkor/energy_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/energy_data.h"
#include "engine/energy_fit_reference_values.h"
#include "velkor/distributions.h"
#include "velkor/report.h"

namespace velkor {
namespace {

namespace ref = test::energy_fit_reference;

enum Row { kM = 0, kBM2, kBM3, kBM4, kV, kNS2, kNS3, kNS4 };

std::vector<EnergyPoint> perAtom() {
  std::vector<EnergyPoint> points;
  for (const ref::EnergyDatum& d : ref::kPerAtom) points.push_back({d.v, d.e});
  return points;
}

std::string format(const char* f, double x) {
  char text[64];
  std::snprintf(text, sizeof text, f, x);
  return text;
}

bool same(const EnergyFitResult& a, const EnergyFitResult& b) {
  return a.end == b.end && a.cycles == b.cycles && std::memcmp(&a.eos.params, &b.eos.params, sizeof(EosParams)) == 0 &&
         std::memcmp(&a.e0, &b.e0, sizeof a.e0) == 0 && a.covariance.n == b.covariance.n &&
         std::memcmp(&a.covariance.block, &b.covariance.block, sizeof(Matrix7)) == 0 &&
         std::memcmp(&a.statistics, &b.statistics, sizeof a.statistics) == 0;
}

// Realistic data: every fit converges; orders 3 and 4 start from the order
// below, the others from the data; each row is fitEnergy of its start.
TEST(EnergyCompare, EachRowIsTheFitOfItsStart) {
  const std::vector<EnergyPoint> data = perAtom();
  const EnergyComparison c = compareEnergyEos({.data = data});
  const char* names[] = {"M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"};
  const char* from[] = {"data", "data", "BM2", "BM3", "data", "data", "NS2", "NS3"};
  ASSERT_EQ(c.rows.size(), 8u);
  EXPECT_EQ(c.count, 11);
  for (int i = 0; i < 8; ++i) {
    const EnergyCompareRow& row = c.rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.name, names[i]);
    EXPECT_EQ(row.startFrom, from[i]);
    EXPECT_TRUE(row.startValid);
    EXPECT_EQ(row.result.end, FitEnd::kConverged);
    EXPECT_EQ(row.end, "converged");
    EXPECT_EQ(row.refine, refinableEnergyParameters(row.start.eos.family, row.start.eos.order));
    const EnergyFitResult direct =
        fitEnergy({.data = data, .start = row.start, .refine = row.refine});
    EXPECT_TRUE(same(row.result, direct));
    EXPECT_TRUE(row.result.minimumSampled);
    EXPECT_EQ(row.rangeNote, "");
  }
  // A seeded start is the result of the order below in the data's units.
  const EnergyCurve below = energyCurveOf(c.rows[kBM2].result);
  EXPECT_EQ(c.rows[kBM3].start.eos.params[kV0], below.eos.params[kV0]);
  EXPECT_EQ(c.rows[kBM3].start.eos.params[kK0], below.eos.params[kK0]);
  EXPECT_EQ(c.rows[kBM3].start.e0, below.e0);
  // The start from the data is energyStart's.
  Eos shape;
  shape.family = EosFamily::kVinet;
  const EnergyStart vinet = energyStart(data, shape);
  EXPECT_EQ(std::memcmp(&c.rows[kV].start.eos.params, &vinet.curve.eos.params, sizeof(EosParams)), 0);
}

// The F tests on the rows' sums, the closed test on their P, AICc of unit
// weights (k = n + 1), and with sigmas far below the scatter AICc with the
// scale estimated: the rules of the P-V comparison.
TEST(EnergyCompare, TestsAndAiccFollowTheirFormulas) {
  const std::vector<EnergyPoint> data = perAtom();
  for (const bool sigmas : {false, true}) {
    SCOPED_TRACE(sigmas ? "sigmas below the scatter" : "unit weights");
    const EnergyComparison c =
        compareEnergyEos({.data = data,
                          .sigmaInWeights = sigmas,
                          .sigmaE = sigmas ? std::span<const double>(ref::kSmallSigmas) : std::span<const double>()});
    EXPECT_EQ(c.aiccForm, sigmas ? AiccForm::kScaleEstimated : AiccForm::kUnitWeights);
    EXPECT_EQ(c.sigmaRow >= 0, sigmas);
    double lowest = INFINITY;
    for (const EnergyCompareRow& row : c.rows) {
      const double n = data.size(), k = row.result.n + 1.0, s = row.result.statistics.weightedSumSquares;
      EXPECT_NEAR(row.aicc, n * std::log(s / n) + 2.0 * k + 2.0 * k * (k + 1.0) / (n - k - 1.0), 1e-9) << row.name;
      lowest = std::min(lowest, row.aicc);
    }
    for (const EnergyCompareRow& row : c.rows) EXPECT_EQ(row.deltaAicc, row.aicc - lowest);
    ASSERT_EQ(c.tests.size(), 6u);
    for (const OrderTest& t : c.tests) {
      SCOPED_TRACE(t.name);
      ASSERT_EQ(t.status, TestStatus::kMade);
      const EnergyFitResult& lo = c.rows[t.lower].result;
      const EnergyFitResult& hi = c.rows[t.higher].result;
      EXPECT_EQ(t.df1, hi.n - lo.n);
      EXPECT_EQ(t.df2, 11 - hi.n);
      const double f = (lo.statistics.weightedSumSquares - hi.statistics.weightedSumSquares) / t.df1 /
                       (hi.statistics.weightedSumSquares / t.df2);
      EXPECT_DOUBLE_EQ(t.f, f);
      EXPECT_DOUBLE_EQ(t.p, fUpperTail(f, t.df1, t.df2));
    }
    // Closed testing: order 2 stands unless one of its two tests is below 0.025.
    for (const OrderChoice& choice : c.choices) {
      const int base = choice.family == "Birch-Murnaghan" ? 0 : 3;
      const bool twoRejected = std::min(c.tests[base].p, c.tests[base + 2].p) < 0.025;
      const int expected = !twoRejected ? 2 : c.tests[base + 1].p < 0.05 ? 4 : 3;
      EXPECT_EQ(choice.order, expected) << choice.family;
    }
  }
}

// The signs of the residuals in order of volume: the same runs whatever the
// order of the data, counted as the signs of the residuals sorted by volume.
TEST(EnergyCompare, RunsAreCountedInOrderOfVolume) {
  const EnergyCurve truth = test::energyCurve(EosFamily::kVinet, 3, {20.45, 0.55, 6.5, 0.0, 0.0, 0.0, 0.0}, -5.4239);
  const std::vector<EnergyPoint> sorted = test::energyData(truth, 15, 0.1, 2e-5);
  std::vector<EnergyPoint> shuffled;
  for (const int k : {4, 9, 0, 14, 7, 2, 12, 10, 5, 1, 13, 8, 3, 11, 6}) shuffled.push_back(sorted[k]);
  const EnergyComparison a = compareEnergyEos({.data = sorted});
  const EnergyComparison b = compareEnergyEos({.data = shuffled});
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(a.rows[i].name);
    const EnergyFitResult& r = a.rows[i].result;
    ASSERT_TRUE(r.completed());
    int runs = 0, last = 0;
    for (const DatumFit& d : r.data) {
      const int sign = d.residual > 0.0 ? 1 : d.residual < 0.0 ? -1 : 0;
      if (sign != 0 && sign != last) ++runs;
      if (sign != 0) last = sign;
    }
    EXPECT_TRUE(a.rows[i].runs.made);
    EXPECT_EQ(a.rows[i].runs.runs, runs);
    EXPECT_EQ(b.rows[i].runs.runs, runs);
    EXPECT_EQ(a.rows[i].runs.sequences, 1);
    EXPECT_DOUBLE_EQ(b.rows[i].runs.p, a.rows[i].runs.p);
    EXPECT_DOUBLE_EQ(a.rows[i].runs.p,
                     runsLowerTail(runs, a.rows[i].runs.positive, a.rows[i].runs.negative));
  }
  // K' = 6.5 and fifteen volumes within 10 %: the second orders, whose K' is
  // 4 or 2, leave a systematic misfit, said in the words of the runs ordered
  // by volume.
  const RunsCheck& ns2 = a.rows[kNS2].runs;
  ASSERT_TRUE(ns2.significant);
  EXPECT_EQ(ns2.note, std::to_string(ns2.runs) + " runs of signs in 15 residuals ordered by volume, " +
                          format("%.1f", ns2.expected) + " expected (P = " + format("%#.2g", ns2.p) +
                          "): a sign of systematic misfit");
}

// Nine volumes from 0.86 to 1.00 V0 of a curve with its minimum at the last:
// the quadratic of second-order Birch-Murnaghan has its minimum among them,
// the cubic of every other start from the data beyond them (rows without a
// fit, in energyStart's words), and the third and fourth orders started from
// BM2 converge on a minimum beyond them, which their notes say.
TEST(EnergyCompare, StartsTheDataDoNotGiveAndMinimaBeyondTheVolumesSampled) {
  const EnergyCurve truth = test::energyCurve(EosFamily::kVinet, 3, {20.45, 0.55, 4.3, 0.0, 0.0, 0.0, 0.0}, -5.4239);
  std::vector<EnergyPoint> data;
  for (int k = 0; k < 9; ++k) {
    const double v = 20.45 * (0.86 + 0.14 * k / 8.0);
    data.push_back({v, energyAt(truth, v) + 5e-5 * test::kEnergyNoisePattern[k]});
  }
  const EnergyComparison c = compareEnergyEos({.data = data});
  for (const int i : {kM, kV, kNS2, kNS3, kNS4}) {
    const EnergyCompareRow& row = c.rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(row.startValid);
    EXPECT_EQ(row.startFrom, "data");
    Eos shape;
    shape.family = row.start.eos.family;
    shape.order = row.start.eos.order;
    EXPECT_EQ(row.startRefusal, energyStart(data, shape).refusal);
    EXPECT_TRUE(row.startRefusal.starts_with("the minimum of the least-squares cubic in V^(-2/3) lies at V = "));
    EXPECT_EQ(row.result.end, FitEnd::kInvalidProblem);
    EXPECT_EQ(row.end, "start not valid");
    EXPECT_EQ(row.rangeNote, "");
  }
  EXPECT_TRUE(c.rows[kBM2].result.minimumSampled);
  for (const int i : {kBM3, kBM4}) {
    const EnergyCompareRow& row = c.rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.startFrom, c.rows[i - 1].name);
    ASSERT_EQ(row.result.end, FitEnd::kConverged);
    EXPECT_GT(row.result.eos.params[kV0], data.back().v);
    EXPECT_FALSE(row.result.minimumSampled);
    EXPECT_EQ(row.rangeNote, sampledRangeNote(row.result));
    EXPECT_FALSE(row.rangeNote.empty());
  }
  // Tests with a row of no fit are not made, and say why.
  EXPECT_EQ(c.tests[3].status, TestStatus::kNotMade);
  EXPECT_EQ(c.tests[3].verdict, "not tested: NS2 start not valid");
  EXPECT_EQ(c.choices[1].verdict, "Natural Strain: no order (no fit of the family converged)");
  // The table: the refusal as the message of a row without a fit, the range
  // notes among the fits' notes.
  const CompareTable t = compareTable(c, "edge.csv");
  EXPECT_EQ(t.fits.rows[kM].back(), c.rows[kM].startRefusal);
  EXPECT_EQ(t.fits.rows[kM][2], "");  // no n without a fit
  EXPECT_NE(std::find(t.notes.lines.begin(), t.notes.lines.end(), "BM3: " + c.rows[kBM3].rangeNote),
            t.notes.lines.end());
  EXPECT_NE(std::find(t.notes.lines.begin(), t.notes.lines.end(), "BM4: " + c.rows[kBM4].rangeNote),
            t.notes.lines.end());
}

// Three points: the three-parameter forms are started (a quadratic through
// three points) and stop for too few data, the others are refused, and no
// test is made.
TEST(EnergyCompare, ThreePoints) {
  const EnergyCurve truth = test::energyCurve(EosFamily::kBirchMurnaghan, 3, {20.45, 0.55, 4.3, 0.0, 0.0, 0.0, 0.0}, -5.4);
  const std::vector<EnergyPoint> data = test::energyData(truth, 3);
  const EnergyComparison c = compareEnergyEos({.data = data});
  for (const EnergyCompareRow& row : c.rows) {
    SCOPED_TRACE(row.name);
    if (row.name == "BM2" || row.name == "NS2") {
      EXPECT_TRUE(row.startValid);
      EXPECT_EQ(row.result.end, FitEnd::kTooFewData);
      EXPECT_EQ(row.end, "too few data");
    } else {
      EXPECT_FALSE(row.startValid);
      EXPECT_TRUE(row.startRefusal.starts_with("too few points for the E(V) of ")) << row.startRefusal;
    }
  }
  for (const OrderTest& t : c.tests) EXPECT_EQ(t.status, TestStatus::kNotMade);
  EXPECT_EQ(c.bestByAicc, -1);
  EXPECT_EQ(c.aiccVerdict, "no AICc: no fit converged");
}

// A sigma E a thousand times below the others: the datum carries the weight
// of every fit, named by its volume and energy as read.
TEST(EnergyCompare, ADatumThatCarriesTheWeightIsNamedByItsVolumeAndEnergy) {
  const std::vector<EnergyPoint> data = perAtom();
  std::vector<double> sigmas(data.size(), 1e-4);
  sigmas[2] = 1e-7;
  const EnergyComparison c = compareEnergyEos({.data = data, .sigmaInWeights = true, .sigmaE = sigmas});
  const std::string datum = "datum 3 (V = 15.9253, E = -3.7402) carries more than half of the total weight in every fit (";
  const auto note = std::find_if(c.notes.begin(), c.notes.end(), [&](const std::string& n) { return n.starts_with(datum); });
  ASSERT_NE(note, c.notes.end());
  EXPECT_TRUE(note->ends_with(": it outweighs all the other data together, so the fit is held at it and the ESDs of "
                              "what it fixes rest on its sigma alone; check that sigma"))
      << *note;
}

// dominantWeight of one E-V fit: the datum of sigma E a thousand times below
// the others carries nearly all of the weight, in the words of the
// comparison's note for one fit; unit weights, a stopped fit and data of
// another length have none.
TEST(EnergyDominantWeight, TheDatumOfOneFit) {
  const std::vector<EnergyPoint> data = perAtom();
  std::vector<double> sigmas(data.size(), 1e-4);
  sigmas[2] = 1e-7;
  EnergyFitSetup setup = energyFitProblem(data, EosFamily::kBirchMurnaghan, 3);
  setup.problem.sigmaInWeights = true;
  setup.problem.sigmaE = sigmas;
  const EnergyFitResult r = fitEnergy(setup.problem);
  ASSERT_TRUE(r.completed());
  const DominantWeight d = dominantWeight(data, r);
  ASSERT_TRUE(d.found);
  EXPECT_EQ(d.datum, 3);
  EXPECT_EQ(d.weight, r.data[2].weight);
  EXPECT_EQ(d.nextWeight, r.data[0].weight);
  EXPECT_EQ(d.note, "datum 3 (V = 15.9253, E = -3.7402) carries over 99.9 % of the total weight (weight 1e+14, the "
                    "next largest 1e+08): it outweighs all the other data together, so the fit is held at it and "
                    "the ESDs of what it fixes rest on its sigma alone; check that sigma");
  const EnergyFitResult unit = fitEnergy(energyFitProblem(data, EosFamily::kBirchMurnaghan, 3).problem);
  EXPECT_FALSE(dominantWeight(data, unit).found);
  EXPECT_FALSE(dominantWeight(std::span(data).first(5), r).found);
  EnergyFitResult stopped = r;
  stopped.end = FitEnd::kDiverged;
  EXPECT_FALSE(dominantWeight(data, stopped).found);
}

// examples/ev/ev.csv: comment lines, a header, then "V,E" per line.
std::vector<EnergyPoint> exampleData() {
  std::ifstream in(std::string(VELKOR_TEST_DIR) + "/../examples/ev/ev.csv");
  std::vector<EnergyPoint> points;
  std::string line;
  bool header = false;
  while (std::getline(in, line)) {
    if (line.starts_with("#")) continue;
    if (!header) {
      header = true;
      continue;
    }
    std::istringstream fields(line);
    EnergyPoint p{};
    char comma = 0;
    fields >> p.v >> comma >> p.e;
    points.push_back(p);
  }
  return points;
}

// The example of E-V data (a Vinet curve of silicon per atom with 0.02 meV of
// noise, examples/make_energy_data.py): every form converges with its minimum
// among the volumes, and the Vinet fit is within three ESDs of the curve that
// made it.
TEST(EnergyCompare, TheExampleDataSet) {
  const std::vector<EnergyPoint> data = exampleData();
  ASSERT_EQ(data.size(), 9u);
  const EnergyComparison c = compareEnergyEos({.data = data});
  for (const EnergyCompareRow& row : c.rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.result.end, FitEnd::kConverged);
    EXPECT_TRUE(row.result.minimumSampled);
  }
  const EnergyFitResult& v = c.rows[kV].result;
  const double stated[] = {-5.4236, 20.45, 88.0, 4.25};
  for (int i = 0; i < 4; ++i) {
    const double value = i == 0 ? v.e0 : v.eos.params[i - 1];
    EXPECT_LE(std::fabs(value - stated[i]), 3.0 * v.last().rows[i].esd) << i;
  }
}

// The sections of an E-V table, from the formats of the cells: the heading
// names the kind, units and weights; the fits show E0 to 8 decimals, V0, K0
// (GPa), K', K'' (1/GPa) to 5, "fixed" for what an order fixes, chi2w to four
// significant digits and max|dE| to three; tests, verdicts and notes as a P-V
// comparison's.
TEST(EnergyCompareTable, TheSectionsOfAnEnergyComparison) {
  const std::vector<EnergyPoint> data = perAtom();
  const EnergyComparison c = compareEnergyEos({.data = data});
  const CompareTable t = compareTable(c, "ev.csv");
  const std::string kind = "E-V data (E in eV, V in A^3; K0 in GPa, K'' in 1/GPa)";
  EXPECT_EQ(t.heading.lines, std::vector<std::string>{"ev.csv: 11 data, " + kind + "; unit weights"});
  EXPECT_EQ(t.heading.rows, (std::vector<std::vector<std::string>>{{"ev.csv", "11", kind, "unit weights"}}));
  EXPECT_EQ(t.fits.header,
            (std::vector<std::string>{"family", "order", "n", "E0", "E0 esd", "V0", "V0 esd", "K0", "K0 esd", "K'",
                                      "K' esd", "K''", "K'' esd", "chi2w", "max|dE|", "runs P", "AICc-min", "end",
                                      "message"}));
  const EnergyFitResult& bm3 = c.rows[kBM3].result;
  const auto esd = [&](int i) { return bm3.last().rows[i].esd; };
  EXPECT_EQ(t.fits.rows[kBM3],
            (std::vector<std::string>{"Birch-Murnaghan", "3", "4", format("%.8f", bm3.e0), format("%.8f", esd(0)),
                                      format("%.5f", bm3.eos.params[kV0]), format("%.5f", esd(1)),
                                      format("%.5f", bm3.eos.params[kK0]), format("%.5f", esd(2)),
                                      format("%.5f", bm3.eos.params[kKp]), format("%.5f", esd(3)),
                                      format("%.5f", bm3.eos.params[kKpp]), "fixed",
                                      format("%#.4g", bm3.statistics.weightedChiSquared),
                                      format("%#.3g", std::fabs(bm3.statistics.maxDelta)),
                                      format("%.2g", c.rows[kBM3].runs.p), format("%.2f", c.rows[kBM3].deltaAicc),
                                      "converged (" + std::to_string(bm3.cycles) + " cycles)", ""}));
  // K' of BM2 is the 4 its order fixes; Murnaghan has no K''.
  EXPECT_EQ(t.fits.rows[kBM2][9], "4.00000");
  EXPECT_EQ(t.fits.rows[kBM2][10], "fixed");
  EXPECT_EQ(t.fits.rows[kM][11], "");
  EXPECT_EQ(t.fits.rows[kM][12], "");
  EXPECT_EQ(t.fits.rows[kM][1], "");
  ASSERT_EQ(t.tests.rows.size(), 6u);
  EXPECT_EQ(t.tests.rows[0][0], "BM2 -> BM3");
  EXPECT_EQ(t.tests.rows[0][2], format("%.3f", c.tests[0].f));
  EXPECT_EQ(t.tests.rows[0].back(), c.tests[0].verdict);
  EXPECT_EQ(t.verdicts.lines, (std::vector<std::string>{c.choices[0].verdict, c.choices[1].verdict, c.aiccVerdict}));
  EXPECT_EQ(t.notes.lines.back(), c.aiccRule);
  // The CSV form quotes the kind, which holds a comma.
  const std::string csv = renderTable(t, TableForm::kCsv);
  EXPECT_TRUE(csv.starts_with("file,data,kind,weights\nev.csv,11,\"" + kind + "\",unit weights\n\nfamily,order,n,E0,"))
      << csv.substr(0, 200);
  // Sigma E in the weights, energies in Ry.
  std::vector<EnergyPoint> ry = data;
  for (EnergyPoint& p : ry) p.e = energyFromEv(p.e, EnergyUnit::kRydberg);
  const std::vector<double> sigmas(data.size(), 1e-5);
  const CompareTable weighted = compareTable(
      compareEnergyEos({.data = ry, .unit = EnergyUnit::kRydberg, .sigmaInWeights = true, .sigmaE = sigmas}), "ry");
  EXPECT_EQ(weighted.heading.lines,
            std::vector<std::string>{"ry: 11 data, E-V data (E in Ry, V in A^3; K0 in GPa, K'' in 1/GPa); weights "
                                     "from sigma(E)"});
}

}  // namespace
}  // namespace velkor
