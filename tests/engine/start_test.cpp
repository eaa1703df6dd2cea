// Starting values from the data alone: on data made from a known EoS the start
// lies near the parameters that made them, on isotherms and over several; on
// data that say little (one point, one pressure, V rising with P, none) every
// value is still finite and the EoS one the program accepts.
#include "velkor/start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "velkor/fit.h"

namespace velkor {
namespace {

constexpr double kTref = 298.0;

// n points per isotherm from P = 0 to pMax, each isotherm at its temperature.
std::vector<DataPoint> isothermsOf(const Eos& truth, const std::vector<double>& temperatures, int n, double pMax) {
  std::vector<DataPoint> data;
  for (const double t : temperatures) {
    for (int k = 0; k < n; ++k) {
      DataPoint p;
      p.pressure = pMax * k / (n - 1);
      p.temperature = t;
      p.volume = volumeAt(truth, p.pressure, t);
      p.sigmaP = 0.01;
      data.push_back(p);
    }
  }
  return data;
}

void expectFinite(const Eos& e, const std::string& what) {
  for (int i = 0; i < kParamCount; ++i) EXPECT_TRUE(std::isfinite(e.params[i])) << what << " parameter " << i;
}

struct NearCase {
  const char* name;
  EosFamily family;
  int order;
  bool thermal;
  std::vector<double> temperatures;
  int points;  // on each isotherm, from 0 to pMax
  double pMax;
  // Relative distance allowed from the truth: V0, K0, alpha0, dK/dT.
  double v0, k0, alpha0, dkdt;
};

TEST(StartingEos, LiesNearTheParametersThatMadeTheData) {
  const NearCase cases[] = {
      {"Birch-Murnaghan 3, 0-10 GPa", EosFamily::kBirchMurnaghan, 3, false, {kTref}, 12, 10.0, 1e-3, 0.05, 0, 0},
      {"Murnaghan, 0-5 GPa", EosFamily::kMurnaghan, 3, false, {kTref}, 12, 5.0, 1e-3, 0.05, 0, 0},
      {"Vinet, 0-10 GPa", EosFamily::kVinet, 3, false, {kTref}, 12, 10.0, 1e-3, 0.05, 0, 0},
      {"Natural Strain 2, 0-10 GPa", EosFamily::kNaturalStrain, 2, false, {kTref}, 12, 10.0, 1e-3, 0.05, 0, 0},
      {"Birch-Murnaghan 4, 0-10 GPa", EosFamily::kBirchMurnaghan, 4, false, {kTref}, 12, 10.0, 1e-3, 0.05, 0, 0},
      {"three points (a straight line)", EosFamily::kBirchMurnaghan, 3, false, {kTref}, 3, 1.0, 1e-3, 0.05, 0, 0},
      {"P-V-T, four isotherms", EosFamily::kBirchMurnaghan, 3, true, {298.0, 500.0, 700.0, 900.0}, 12, 10.0, 1e-3, 0.05, 0.05,
       0.25},
      {"P-V-T, isotherms given hot first", EosFamily::kVinet, 3, true, {900.0, 600.0, 298.0}, 12, 10.0, 1e-3, 0.05, 0.05, 0.25},
  };
  for (const NearCase& c : cases) {
    SCOPED_TRACE(c.name);
    Eos truth{.family = c.family, .order = c.order, .params = {100.0, 160.0, 4.0, 0.0, 3e-5, 0.0, -0.02},
              .tref = kTref, .thermal = c.thermal};
    truth = withImpliedValues(truth);
    const std::vector<DataPoint> data = isothermsOf(truth, c.temperatures, c.points, c.pMax);
    Eos shape = truth;
    shape.params = {};
    const Eos start = startingEos(data, shape);
    EXPECT_EQ(start.family, c.family);
    EXPECT_EQ(start.order, c.order);
    EXPECT_EQ(start.thermal, c.thermal);
    EXPECT_EQ(start.tref, kTref);
    EXPECT_NEAR(start.params[kV0], 100.0, c.v0 * 100.0);
    EXPECT_NEAR(start.params[kK0], 160.0, c.k0 * 160.0);
    // K' starts at 4, or where order 2 fixes it; K'' where order 3 implies it.
    const double kp = c.order == 2 && c.family == EosFamily::kNaturalStrain ? 2.0 : 4.0;
    EXPECT_EQ(start.params[kKp], kp);
    const double k0 = start.params[kK0];
    if (c.family == EosFamily::kBirchMurnaghan) {
      EXPECT_DOUBLE_EQ(start.params[kKpp], -((kp - 3.0) * (kp - 4.0) + 35.0 / 9.0) / k0);
    } else if (c.family == EosFamily::kNaturalStrain) {
      EXPECT_DOUBLE_EQ(start.params[kKpp], -(1.0 + (kp - 2.0) + (kp - 2.0) * (kp - 2.0)) / k0);
    }
    if (c.thermal) {
      EXPECT_NEAR(start.params[kAlpha0], 3e-5, c.alpha0 * 3e-5);
      EXPECT_NEAR(start.params[kDKdT], -0.02, c.dkdt * 0.02);
    } else {
      EXPECT_EQ(start.params[kAlpha0], 0.0);
      EXPECT_EQ(start.params[kDKdT], 0.0);
    }
    EXPECT_EQ(start.params[kAlpha1], 0.0);
    EXPECT_TRUE(parametersValid(start));
    expectFinite(start, c.name);
    // A start this near converges.
    std::array<bool, kParamCount> refine{
        true, true, c.points > 3 && c.order > 2, c.order == 4, c.thermal, false, c.thermal};
    const FitResult r = fit({.data = data, .start = start, .refine = refine, .sigmaInWeights = {true, false, false}});
    EXPECT_TRUE(r.completed());
  }
}

// One isotherm of a P-V-T file: nothing to give a trend, the thermal
// parameters stay 0; the isotherm nearest Tref gives V0 and K0.
TEST(StartingEos, TheIsothermNearestTrefGivesV0AndK0) {
  Eos truth{.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {100.0, 160.0, 4.0, 0.0, 3e-5, 0.0, -0.02},
            .tref = kTref, .thermal = true};
  truth = withImpliedValues(truth);
  const std::vector<DataPoint> one = isothermsOf(truth, {302.0}, 10, 8.0);
  const Eos alone = startingEos(one, truth);
  EXPECT_EQ(alone.params[kAlpha0], 0.0);
  EXPECT_EQ(alone.params[kDKdT], 0.0);
  EXPECT_NEAR(alone.params[kV0], volumeZeroAt(truth, 302.0), 1e-3 * 100.0);
  // Points within 5 K of each other are one isotherm: 298, 301, 304 are one, 310 another.
  std::vector<DataPoint> spread = isothermsOf(truth, {298.0, 301.0, 304.0}, 4, 8.0);
  const std::vector<DataPoint> hot = isothermsOf(truth, {1000.0}, 10, 8.0);
  spread.insert(spread.end(), hot.begin(), hot.end());
  const Eos two = startingEos(spread, truth);
  EXPECT_NEAR(two.params[kV0], 100.0, 2e-3 * 100.0);
  EXPECT_GT(two.params[kAlpha0], 0.0);
  EXPECT_LT(two.params[kDKdT], 0.0);
}

// Data that fix little: every value finite, V0 and K0 positive (the largest
// volume and K0 = 100 where no slope can be had).
TEST(StartingEos, DegenerateDataStillGiveFiniteValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<DataPoint> data;
    bool thermal;
    double v0, k0;  // expected exactly; 0: only positive and finite
  };
  auto point = [](double p, double v, double t = kTref) {
    DataPoint d;
    d.pressure = p;
    d.volume = v;
    d.temperature = t;
    return d;
  };
  const Case cases[] = {
      {"one point", {point(5.0, 97.0)}, false, 97.0, 100.0},
      {"equal pressures", {point(2.0, 99.0), point(2.0, 98.0), point(2.0, 97.5), point(2.0, 99.5)}, false, 99.5, 100.0},
      {"V rising with P", {point(0.0, 90.0), point(1.0, 95.0), point(2.0, 100.0)}, false, 100.0, 100.0},
      {"V rising with P, quadratic", {point(0.0, 90.0), point(1.0, 95.0), point(2.0, 100.0), point(3.0, 104.0)},
       false, 104.0, 100.0},
      {"no data", {}, false, 1.0, 100.0},
      {"only volumes at or below 0", {point(1.0, 0.0), point(2.0, -5.0)}, false, 1.0, 100.0},
      {"a point that is not a number among good ones", {point(nan, 99.0), point(1.0, 99.0), point(2.0, 98.0)}, false,
       0.0, 0.0},
      {"one point at each of two temperatures", {point(1.0, 99.0, 300.0), point(1.0, 101.0, 800.0)}, true, 99.0, 100.0},
      {"thermal, equal pressures at two temperatures",
       {point(1.0, 99.0, 300.0), point(1.0, 98.0, 300.0), point(1.0, 101.0, 800.0), point(1.0, 100.0, 800.0)}, true,
       99.0, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int order : {2, 3, 4}) {
      const Eos shape{.family = EosFamily::kBirchMurnaghan, .order = order, .params = {}, .tref = kTref, .thermal = c.thermal};
      const Eos start = startingEos(c.data, shape);
      expectFinite(start, c.name);
      EXPECT_TRUE(parametersValid(start));
      EXPECT_GT(start.params[kV0], 0.0);
      EXPECT_GT(start.params[kK0], 0.0);
      if (c.v0 != 0.0) {
        EXPECT_EQ(start.params[kV0], c.v0);
        EXPECT_EQ(start.params[kK0], c.k0);
      }
    }
  }
}

}  // namespace
}  // namespace velkor
