// The level of the order choice, by simulation: sets made from a second-order
// Birch-Murnaghan EoS on the design of examples/pv (V0 74.70, K0 160, the 16
// pressures 0.0001 and 0.6 to 9 GPa, normal noise of 0.01 GPa on P and 0.01 A^3
// on V, both in the weights, values kept to 4 decimals as the file keeps them)
// are compared, and the share of sets in which Birch-Murnaghan gets an order
// above 2 is the false-alarm rate of the choice: at most 5 % for a choice that
// holds its family-wise level. The noise is splitmix64 through Box-Muller, as
// examples/make_data.py makes it, so every machine draws the same sets.
//
// The test runs 5000 sets and prints the figure the manual gives:
//   build/tests/level_test
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <cstdio>
#include <vector>

#include "velkor/compare.h"

namespace velkor {
namespace {

// splitmix64 uniforms in (0, 1) turned into standard normals by Box-Muller.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}

  double normal() {
    if (haveSpare_) {
      haveSpare_ = false;
      return spare_;
    }
    const double r = std::sqrt(-2.0 * std::log(uniform()));
    const double phi = 2.0 * std::numbers::pi * uniform();
    spare_ = r * std::sin(phi);
    haveSpare_ = true;
    return r * std::cos(phi);
  }

 private:
  double uniform() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
  }

  std::uint64_t state_;
  double spare_ = 0.0;
  bool haveSpare_ = false;
};

constexpr double kV0 = 74.70;
constexpr double kK0 = 160.0;
constexpr double kSigmaP = 0.010;
constexpr double kSigmaV = 0.010;

// The textbook second-order Birch-Murnaghan EoS, P = 3/2 K0 (x^(7/3) - x^(5/3)), x = V0/V.
double pressureOf(double v) {
  const double x = kV0 / v;
  return 1.5 * kK0 * (std::pow(x, 7.0 / 3.0) - std::pow(x, 5.0 / 3.0));
}

// The volume at a pressure, by bisection.
double volumeOf(double p) {
  double lo = 0.5 * kV0;
  double hi = 1.2 * kV0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (pressureOf(mid) > p ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

double kept(double x) { return std::round(x * 1e4) / 1e4; }

std::vector<DataPoint> dataSet(Noise& noise, const std::vector<double>& volumes) {
  std::vector<DataPoint> data;
  for (int i = 0; i < 16; ++i) {
    const double nominal = i == 0 ? 0.0001 : 0.6 * i;
    DataPoint d;
    d.pressure = kept(nominal + kSigmaP * noise.normal());
    d.volume = kept(volumes[i] + kSigmaV * noise.normal());
    d.temperature = 298.0;
    d.sigmaP = kSigmaP;
    d.sigmaV = kSigmaV;
    d.readVolume = d.volume;
    d.readSigmaV = d.sigmaV;
    data.push_back(d);
  }
  return data;
}

struct Alarms {
  int sets = 0;
  int chosen = 0;        // sets in which Birch-Murnaghan got an order
  int aboveTwo = 0;      // of these, an order above 2: the closed test's false alarms
  int perStep = 0;       // sets in which BM2 -> BM3 or BM2 -> BM4 alone is below 5 %
};

Alarms falseAlarms(int sets) {
  Noise noise(20260101);
  std::vector<double> volumes;
  for (int i = 0; i < 16; ++i) volumes.push_back(volumeOf(i == 0 ? 0.0001 : 0.6 * i));
  Alarms a;
  for (int k = 0; k < sets; ++k) {
    const std::vector<DataPoint> data = dataSet(noise, volumes);
    CompareProblem problem;
    problem.data = data;
    problem.sigmaInWeights = {true, false, true};
    const Comparison c = compareEos(problem);
    ++a.sets;
    const OrderChoice& bm = c.choices[0];
    if (bm.order == 0) continue;
    ++a.chosen;
    if (bm.order > 2) ++a.aboveTwo;
    // The tests are BM2 -> BM3, BM3 -> BM4, BM2 -> BM4.
    const OrderTest& t23 = c.tests[0];
    const OrderTest& t24 = c.tests[2];
    if ((t23.status == TestStatus::kMade && t23.p < kSignificance) ||
        (t24.status == TestStatus::kMade && t24.p < kSignificance))
      ++a.perStep;
  }
  return a;
}

void report(const Alarms& a) {
  const double rate = static_cast<double>(a.aboveTwo) / a.chosen;
  const double esd = std::sqrt(rate * (1.0 - rate) / a.chosen);
  std::printf("%d sets, %d with an order: above 2 in %d (%.2f %% with an ESD of %.2f %%); "
              "a test from order 2 alone below 5 %% in %d (%.2f %%)\n",
              a.sets, a.chosen, a.aboveTwo, 100.0 * rate, 100.0 * esd, a.perStep, 100.0 * a.perStep / a.chosen);
}

// 5000 sets (a third of a second): the figure of the manual is the line this
// prints. 5 % of 5000 is 250 with a binomial ESD of 15; a choice that holds
// its level stays below 5 % plus two ESDs but for a chance of 2 %. The tests
// from order 2 taken alone at 5 % each, as a step-wise choice takes them, go
// beyond it.
TEST(OrderChoiceLevel, Bm2DataRarelyGetAHigherOrder) {
  const Alarms a = falseAlarms(5000);
  report(a);
  ASSERT_EQ(a.chosen, a.sets);
  const double bound = kSignificance + 2.0 * std::sqrt(kSignificance * (1.0 - kSignificance) / a.chosen);
  EXPECT_LE(static_cast<double>(a.aboveTwo) / a.chosen, bound);
  EXPECT_GT(static_cast<double>(a.perStep) / a.chosen, bound);
  // Every false alarm of the closed test is one of the tests alone.
  EXPECT_LE(a.aboveTwo, a.perStep);
}

}  // namespace
}  // namespace velkor
