// Starting values of E(V) fits from the data: the curves of known parameters
// they recover (exactly for the forms that are polynomials in V^(-2/3), closely
// for the others), the parameters a truncation fixes, and each refusal in its
// words. The minima of a noisy set against the exact least-squares polynomials
// are in energy_reference_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "eos_states.h"
#include "velkor/energy.h"

namespace velkor::test {
namespace {

// A cell of 16.48 A^3 with a total energy as a density-functional code gives it.
constexpr double kCellV0 = 16.48;
constexpr double kCellK0 = 0.4825;  // eV/A^3, 77.3 GPa
constexpr double kCellE0 = -1234.5678;

EnergyCurve knownCurve(FamilyOrder fo, double kp) {
  Eos eos{.family = fo.family, .order = fo.order, .params = {kCellV0, kCellK0, kp, -12.0}};
  eos = withImpliedValues(eos);
  return {eos, kCellE0};
}

// n volumes evenly over [0.94, 1.06] V0 and the energies of the curve there.
std::vector<EnergyPoint> pointsOf(const EnergyCurve& c, int n) {
  std::vector<EnergyPoint> points;
  for (int i = 0; i < n; ++i) {
    const double v = kCellV0 * (0.94 + 0.12 * i / (n - 1));
    points.push_back({v, energyAt(c, v)});
  }
  return points;
}

EnergyStart startOf(const std::vector<EnergyPoint>& points, FamilyOrder fo) {
  return energyStart(points, Eos{.family = fo.family, .order = fo.order});
}

struct Recovery {
  int points;
  double kp;
};
constexpr Recovery kRecoveries[] = {{7, 3.6}, {9, 4.97}, {11, 6.2}, {4, 4.97}};

// The third-order Birch-Murnaghan energy is a cubic in V^(-2/3) and the
// second-order one a quadratic, so the start is their least-squares curve and
// recovers the parameters that made the data. What limits it is the rounding
// of the energies, an ulp of |E0| = 1234.6 eV (2.3e-13 eV) against a variation
// of 0.017 eV over the curve, 1.4e-11 of it: V0, through the 4 % range of x,
// to some 1e-12 at most, K0 (the curvature) to some 1e-11 and K' (the third
// derivative, times x0/s = 25) to some 1e-9; E0 is the polynomial at its
// minimum, within an ulp or two of the data. Measured: 4.4e-13 (V0), 6.5e-12
// (K0), 1.1e-9 (K'), 0 (E0).
constexpr double kExactV0 = 2e-12;
constexpr double kExactK0 = 5e-11;
constexpr double kExactKp = 5e-9;  // absolute
constexpr double kExactE0 = 1e-12;  // eV, four ulps of E0

TEST(EnergyStart, RecoversTheFormsThatArePolynomials) {
  for (const FamilyOrder fo : {FamilyOrder{EosFamily::kBirchMurnaghan, 3}, FamilyOrder{EosFamily::kBirchMurnaghan, 2}}) {
    for (const Recovery& r : kRecoveries) {
      const EnergyCurve known = knownCurve(fo, r.kp);
      const EnergyStart s = startOf(pointsOf(known, r.points), fo);
      const std::string what = describe(fo) + " K' " + std::to_string(r.kp) + " points " + std::to_string(r.points);
      ASSERT_EQ(s.refusal, "") << what;
      EXPECT_NEAR(s.curve.eos.params[kV0] / kCellV0, 1.0, kExactV0) << what;
      EXPECT_NEAR(s.curve.eos.params[kK0] / kCellK0, 1.0, kExactK0) << what;
      EXPECT_NEAR(s.curve.eos.params[kKp], known.eos.params[kKp], kExactKp) << what;
      EXPECT_NEAR(s.curve.e0, kCellE0, kExactE0) << what;
    }
  }
}

// The other energies differ from the cubic in V^(-2/3) at third order in the
// strain and beyond; over 6 % of V0 (f up to 0.02) the cubic's minimum comes
// within some 1e-5 of their V0, its curvature within some 0.4 % of K0, its
// third derivative within some 0.03 of K'. Measured, over K' from 3.6 to 6.2
// and 7 to 11 points: 9.4e-6 (V0, Murnaghan), 3.6e-3 (K0, Natural Strain 3),
// 0.028 (K', Murnaghan), 5.8e-6 eV (E0, Natural Strain 3). These bounds are
// what the start is meant to give: values a refinement starts close to.
constexpr double kCloseV0 = 2e-5;
constexpr double kCloseK0 = 6e-3;
constexpr double kCloseKp = 0.05;
constexpr double kCloseE0 = 2e-5;  // eV

TEST(EnergyStart, ComesCloseToTheOtherForms) {
  for (const FamilyOrder fo : kFamilyOrders) {
    if (fo.family == EosFamily::kBirchMurnaghan && fo.order < 4) continue;
    for (const Recovery& r : kRecoveries) {
      if (r.points < 5) continue;
      const EnergyCurve known = knownCurve(fo, r.kp);
      const EnergyStart s = startOf(pointsOf(known, r.points), fo);
      const std::string what = describe(fo) + " K' " + std::to_string(r.kp) + " points " + std::to_string(r.points);
      ASSERT_EQ(s.refusal, "") << what;
      EXPECT_NEAR(s.curve.eos.params[kV0] / kCellV0, 1.0, kCloseV0) << what;
      EXPECT_NEAR(s.curve.eos.params[kK0] / kCellK0, 1.0, kCloseK0) << what;
      if (fo.order > 2) {
        EXPECT_NEAR(s.curve.eos.params[kKp], known.eos.params[kKp], kCloseKp) << what;
      }
      EXPECT_NEAR(s.curve.e0, kCellE0, kCloseE0) << what;
    }
  }
}

// K' of order 2 is the order's (4 or 2); K'' is what a third-order truncation
// implies from the start's K0 and K', also for order 4; Murnaghan and Vinet
// have none (0). The fields of the shape other than the parameters are kept.
TEST(EnergyStart, CompletesTheParametersAsTheTruncationFixesThem) {
  for (const FamilyOrder fo : kFamilyOrders) {
    const Eos shape{.family = fo.family, .order = fo.order, .params = {1, 2, 3, 4, 5, 6, 7}, .tref = 301.5};
    const EnergyStart s = energyStart(pointsOf(knownCurve(fo, 4.97), 9), shape);
    ASSERT_EQ(s.refusal, "") << describe(fo);
    Eos third = s.curve.eos;
    third.order = fo.order == 4 ? 3 : fo.order;
    third.params[kKpp] = 0.0;
    third = withImpliedValues(third);
    EXPECT_EQ(s.curve.eos.params[kKp], third.params[kKp]) << describe(fo);
    EXPECT_EQ(s.curve.eos.params[kKpp], third.params[kKpp]) << describe(fo);
    if (fo.family == EosFamily::kMurnaghan || fo.family == EosFamily::kVinet) {
      EXPECT_EQ(s.curve.eos.params[kKpp], 0.0) << describe(fo);
    }
    EXPECT_EQ(s.curve.eos.family, fo.family);
    EXPECT_EQ(s.curve.eos.order, fo.order);
    EXPECT_EQ(s.curve.eos.tref, 301.5);
    for (int j = kAlpha0; j < kParamCount; ++j) EXPECT_EQ(s.curve.eos.params[j], shape.params[j]) << describe(fo);
  }
}

// --- Refusals. ------------------------------------------------------------------------

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

std::vector<EnergyPoint> bm3Points(std::vector<double> volumes) {
  const EnergyCurve c = knownCurve({EosFamily::kBirchMurnaghan, 3}, 4.97);
  std::vector<EnergyPoint> points;
  for (const double v : volumes) points.push_back({v, energyAt(c, v)});
  return points;
}

// Energies that are a polynomial in t = V^(-2/3) - V0^(-2/3) over the volumes
// of pointsOf.
std::vector<EnergyPoint> polynomialPoints(double c1, double c2, double c3) {
  std::vector<EnergyPoint> points;
  const double x0 = std::pow(kCellV0, -2.0 / 3.0);
  for (const EnergyPoint& p : pointsOf(knownCurve({EosFamily::kBirchMurnaghan, 3}, 4.97), 9)) {
    const double t = std::pow(p.v, -2.0 / 3.0) - x0;
    points.push_back({p.v, c1 * t + c2 * (t * t) + c3 * ((t * t) * t)});
  }
  return points;
}

std::vector<EnergyPoint> withPoint(std::vector<EnergyPoint> points, std::size_t i, EnergyPoint p) {
  points[i] = p;
  return points;
}

struct RefusalCase {
  const char* what;
  std::vector<EnergyPoint> points;
  FamilyOrder form;
  std::string refusal;
};

std::vector<RefusalCase> refusalCases() {
  const std::vector<EnergyPoint> nine = pointsOf(knownCurve({EosFamily::kNaturalStrain, 3}, 4.97), 9);
  return {
      {"three points, four parameters", bm3Points({15.6, 16.4, 17.3}), {EosFamily::kBirchMurnaghan, 3},
       "too few points for the E(V) of Birch-Murnaghan order 3: 3 given, and its 4 parameters (E0, V0, K0, K') "
       "need at least 4"},
      {"four points, five parameters", bm3Points({15.6, 16.1, 16.9, 17.3}), {EosFamily::kBirchMurnaghan, 4},
       "too few points for the E(V) of Birch-Murnaghan order 4: 4 given, and its 5 parameters (E0, V0, K0, K', "
       "K'') need at least 5"},
      {"two points, three parameters", bm3Points({15.6, 17.3}), {EosFamily::kNaturalStrain, 2},
       "too few points for the E(V) of Natural Strain order 2: 2 given, and its 3 parameters (E0, V0, K0) need at "
       "least 3"},
      {"no points", {}, {EosFamily::kMurnaghan, 3},
       "too few points for the E(V) of Murnaghan: 0 given, and its 4 parameters (E0, V0, K0, K') need at least 4"},
      {"three different volumes", bm3Points({15.6, 16.4, 16.4, 17.3, 17.3}), {EosFamily::kVinet, 3},
       "too few different volumes for the E(V) of Vinet: the 5 points have 3, and its 4 parameters need at least 4"},
      // p' = 1 + 3e4 t^2 > 0: energies rising through the whole range.
      {"no point of zero slope", polynomialPoints(1.0, 0.0, 1e4), {EosFamily::kBirchMurnaghan, 3},
       "the energies have no minimum: the least-squares cubic in V^(-2/3) has no point of zero slope and positive "
       "curvature"},
      {"a maximum", polynomialPoints(0.0, -1e3, 0.0), {EosFamily::kBirchMurnaghan, 2},
       "the energies have no minimum: the least-squares quadratic in V^(-2/3) has no point of zero slope and "
       "positive curvature"},
      // The curve's minimum, 16.48, lies above every volume.
      {"a minimum outside", bm3Points({13.2, 13.6, 14.0, 14.4, 14.8, 15.2, 15.6}), {EosFamily::kBirchMurnaghan, 3},
       "the minimum of the least-squares cubic in V^(-2/3) lies at V = 16.48, outside the volumes sampled (13.2 to "
       "15.6)"},
      {"an energy not a number", withPoint(nine, 1, {nine[1].v, kNaN}), {EosFamily::kNaturalStrain, 3},
       "point 2 has an energy that is not a number"},
      {"an energy infinite", withPoint(nine, 8, {nine[8].v, -kInf}), {EosFamily::kNaturalStrain, 3},
       "point 9 has an energy that is not a number"},
      {"a volume of 0", withPoint(nine, 0, {0.0, nine[0].e}), {EosFamily::kNaturalStrain, 3},
       "point 1 has a volume that is not a positive number"},
      {"a volume negative", withPoint(nine, 4, {-16.5, nine[4].e}), {EosFamily::kNaturalStrain, 3},
       "point 5 has a volume that is not a positive number"},
      {"a volume not a number", withPoint(nine, 3, {kNaN, nine[3].e}), {EosFamily::kNaturalStrain, 3},
       "point 4 has a volume that is not a positive number"},
  };
}

TEST(EnergyStart, RefusesInWordsThatSayWhy) {
  for (const RefusalCase& c : refusalCases()) {
    const EnergyStart s = startOf(c.points, c.form);
    EXPECT_EQ(s.refusal, c.refusal) << c.what;
    EXPECT_TRUE(std::isnan(s.curve.e0)) << c.what;
    for (int j = kV0; j <= kKpp; ++j) EXPECT_TRUE(std::isnan(s.curve.eos.params[j])) << c.what;
  }
}

// Three points are enough for a form of three parameters: the quadratic
// through them.
TEST(EnergyStart, ThreePointsGiveTheQuadratic) {
  for (const FamilyOrder fo : {FamilyOrder{EosFamily::kBirchMurnaghan, 2}, FamilyOrder{EosFamily::kNaturalStrain, 2}}) {
    const EnergyCurve known = knownCurve({EosFamily::kBirchMurnaghan, 2}, 4.0);
    const EnergyStart s = startOf(pointsOf(known, 3), fo);
    ASSERT_EQ(s.refusal, "") << describe(fo);
    EXPECT_NEAR(s.curve.eos.params[kV0] / kCellV0, 1.0, kExactV0) << describe(fo);
    EXPECT_NEAR(s.curve.eos.params[kK0] / kCellK0, 1.0, kExactK0) << describe(fo);
  }
}

}  // namespace
}  // namespace velkor::test
