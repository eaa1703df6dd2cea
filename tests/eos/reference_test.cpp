// The EoS operations against reference values computed independently in exact
// arithmetic (reference_values.py: mpmath at 50 digits, 17 digits kept in
// reference_values.h): V0(T), the implied K'', the pressure, the volume at a
// pressure, K, K', K'', strain and normalized pressure, the parameter
// derivatives of the pressure, and the edge-volume conversion, for every family
// and order, isothermal and at a temperature away from Tref. Each quantity is
// held to a relative tolerance that follows from the way the program computes
// it, stated beside it with what was measured when it was set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "velkor/eos.h"
#include "reference_values.h"

namespace velkor::test {
namespace {

using reference::Case;

// --- The calls into the EoS operations, in one place. ---------------------------

// The reference tables number the families by their codes.
EosFamily fromCode(int family) { return static_cast<EosFamily>(family); }

// The EoS the program holds for a case: the parameters as entered, then the
// implied-K'' rule of the order, as the parameter entry applies it.
Eos eosOf(const Case& c, bool kppRefined = false) {
  Eos eos{.family = fromCode(c.family), .order = c.order, .tref = reference::kTref, .thermal = c.thermal != 0,
          .kppRefined = kppRefined};
  for (int j = 0; j < kParamCount; ++j) eos.params[j] = reference::kParams[j];
  eos = withImpliedValues(eos);
  return eos;
}

double zeroPressureVolume(const Case& c, double t) { return volumeZeroAt(eosOf(c), t); }
EosParams impliedParameters(const Case& c) { return eosOf(c).params; }
double pressure(const Case& c, double v, double t) { return pressureAt(eosOf(c), v, t); }
double volume(const Case& c, double p, double t) { return volumeAt(eosOf(c), p, t); }
double bulkModulus(const Case& c, double v, double t) { return bulkModulusAt(eosOf(c), v, t); }
double bulkModulusPrime(const Case& c, double v, double t) { return bulkModulusPrimeAt(eosOf(c), v, t); }
double bulkModulusSecond(const Case& c, double v, double t) { return bulkModulusSecondAt(eosOf(c), v, t); }
std::array<double, kParamCount> derivatives(const Case& c, bool kppRefined, double v, double t) {
  return pressureDerivatives(eosOf(c, kppRefined), v, t);
}
double strain(int family, double x) { return strainFromCompression(fromCode(family), x); }
double normalizedFromData(int family, double f, double p) { return normalizedPressure(fromCode(family), f, p); }
double normalizedFromModel(const Case& c, double f) { return normalizedPressureModel(eosOf(c), f); }
ValueSigma edgeToVolume(double a, double sa) { return linearVolumeConvert(a, sa, LinearConversion::kEdgeToVolume); }
ValueSigma volumeToEdge(double v, double sv) { return linearVolumeConvert(v, sv, LinearConversion::kVolumeToEdge); }

// --- Comparison. ----------------------------------------------------------------

double temperatureOf(const Case& c) { return c.thermal ? reference::kT : reference::kTref; }

std::string describe(const Case& c) {
  return "family " + std::to_string(c.family) + " order " + std::to_string(c.order) +
         (c.thermal ? " at T" : " isothermal");
}

constexpr double kEps = std::numeric_limits<double>::epsilon();  // 2.2e-16, one ulp at 1

// |actual - expected| <= tolerance |expected|; an expected 0 must come out as 0.
testing::AssertionResult near(double actual, double expected, double tolerance) {
  if (expected == 0.0) {
    if (actual == 0.0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(actual) << " is not 0";
  }
  const double relative = std::fabs(actual - expected) / std::fabs(expected);
  if (relative <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(actual) << " differs from "
                                     << testing::PrintToString(expected) << " by " << relative
                                     << " relative (tolerance " << tolerance << ")";
}

// --- Zero-pressure volume, implied K'', pressure. ----------------------------------

// V0 exp(d alpha0 + (T^2 - Tref^2) (alpha1 / 2)): the exponent, of order 1e-2,
// rounds in its last bits only, and the exponential and the product add an ulp
// each. Measured: exact.
constexpr double kZeroVolumeTolerance = 4 * kEps;

TEST(Reference, ZeroPressureVolume) {
  for (const auto& r : reference::kZeroVolume) {
    // volumeZeroAt does not look at the thermal switch.
    for (const bool thermal : {false, true}) {
      const Case c{static_cast<int>(EosFamily::kBirchMurnaghan), 3, thermal};
      EXPECT_TRUE(near(zeroPressureVolume(c, r.t), r.v0, kZeroVolumeTolerance)) << "T " << r.t;
    }
  }
}

// K'' = -(a + b) / K0 with a and b positive: each operation rounds once.
// Measured: under an ulp.
constexpr double kImpliedTolerance = 4 * kEps;

TEST(Reference, ImpliedKpp) {
  for (const auto& r : reference::kImplied) {
    const EosParams p = impliedParameters({r.family, r.order, false});
    const std::string what = "family " + std::to_string(r.family) + " order " + std::to_string(r.order);
    EXPECT_EQ(p[kKp], r.kp) << what;  // 4 or 2 exactly at order 2, otherwise as entered
    EXPECT_TRUE(near(p[kKpp], r.kpp, kImpliedTolerance)) << what;
    EXPECT_EQ(p[kK0], reference::kParams[kK0]) << what;
  }
}

// Real powers and logarithms of X = V0/V are good to an ulp or so and the rest
// is a handful of roundings; what limits the digits is the factor that vanishes
// at V0 (X^(7/3) - X^(5/3), 1 - x), whose relative rounding grows as
// 1/|1 - V/V0|: up to about 50 ulps at V/V0 = 0.97 (V = 98.6). Measured: at
// most 17 ulps.
constexpr double kPressureTolerance = 2e-14;

TEST(Reference, Pressure) {
  for (const auto& r : reference::kPressure)
    EXPECT_TRUE(near(pressure(r.c, r.v, temperatureOf(r.c)), r.p, kPressureTolerance)) << describe(r.c) << " V " << r.v;
}

// --- Volume at a pressure. ------------------------------------------------------------

// The search stops once its pressure residual is at most 1e-5 |p|. Through the
// slope dP/dV = -K/V at the root that is a volume error of at most
// 1e-5 |p| V / K: the tolerance, relative to V, with 1 % on top (over 1e-5 V
// the slope changes by a few parts in 1e5, and the pressures round by far
// less). Measured: up to 0.94 of it; the search may stop anywhere within its
// residual. Murnaghan inverts in closed form, base^(-1/K') V0 with
// base = K' p / K0 + 1: a few ulps (measured: one).
constexpr double kSearchResidual = 1e-5;
constexpr double kClosedFormVolumeTolerance = 8 * kEps;

TEST(Reference, VolumeAtPressure) {
  for (const auto& r : reference::kVolume) {
    const double tolerance =
        fromCode(r.c.family) == EosFamily::kMurnaghan ? kClosedFormVolumeTolerance : 1.01 * kSearchResidual * std::fabs(r.p) / r.k;
    EXPECT_TRUE(near(volume(r.c, r.p, temperatureOf(r.c)), r.v, tolerance)) << describe(r.c) << " P " << r.p;
  }
}

// --- Bulk modulus and its pressure derivatives. -----------------------------------

// Closed forms: Murnaghan K = P K' + K0 (its K' is the parameter and its K'' is
// 0, both exactly), Birch-Murnaghan K = (2f + 1)^(5/2) K0 B(f) and
// K' = N(f) / (3 B(f)), polynomials with positive coefficients in the Eulerian
// strain f (the rounding of f near V0 enters only through terms of order f):
// a few roundings each, 10 ulps at most. Measured: at most 4 ulps.
constexpr double kClosedModulusTolerance = 4e-15;

// Central differences of relative step h = 1e-4: K and K' of Vinet and Natural
// Strain, and K'' of every family but Murnaghan. Their truncation error, of
// order h^2 V^2 P'''/P', is at most 5.9e-8 for K, 1.8e-8 for K' and 4.2e-8 for
// K'' at the volumes of the table (reference_values.py --method-errors works it
// out in exact arithmetic). Rounding adds about eps max(|P|, K0) / (h K) to K,
// and that over h K' to K'; Birch-Murnaghan K'' differences its closed-form K'
// once. Measured against the differences in exact arithmetic: 2.3e-12 for K,
// 2.8e-9 for K', 3.7e-12 for Birch-Murnaghan K''.
constexpr double kDifferenceTolerance = 1e-7;
// Vinet and Natural Strain K'' difference the differenced K' once more, which
// divides the rounding of K' by h K |K''| / K': about
// eps max(|P|, K0) / (h^3 K^2 |K''|), up to 5e-5 at these volumes (measured:
// 3.8e-5 at V = 56, where |K''| is smallest). Those K'' are good to about four
// digits, as a step of 1e-4 in three nested differences allows.
constexpr double kNestedKppTolerance = 3e-4;

bool closedFormK(const Case& c) {
  return fromCode(c.family) == EosFamily::kMurnaghan || fromCode(c.family) == EosFamily::kBirchMurnaghan;
}

TEST(Reference, BulkModulus) {
  for (const auto& r : reference::kModuli) {
    const double tolerance = closedFormK(r.c) ? kClosedModulusTolerance : kDifferenceTolerance;
    EXPECT_TRUE(near(bulkModulus(r.c, r.v, temperatureOf(r.c)), r.k, tolerance)) << describe(r.c) << " V " << r.v;
  }
}

TEST(Reference, BulkModulusPrime) {
  for (const auto& r : reference::kModuli) {
    const double tolerance = closedFormK(r.c) ? kClosedModulusTolerance : kDifferenceTolerance;
    EXPECT_TRUE(near(bulkModulusPrime(r.c, r.v, temperatureOf(r.c)), r.kp, tolerance))
        << describe(r.c) << " V " << r.v;
  }
}

TEST(Reference, BulkModulusSecond) {
  for (const auto& r : reference::kModuli) {
    // Murnaghan's K'' is 0 (exactly, as near() takes an expected 0).
    const double tolerance = closedFormK(r.c) ? kDifferenceTolerance : kNestedKppTolerance;
    EXPECT_TRUE(near(bulkModulusSecond(r.c, r.v, temperatureOf(r.c)), r.kpp, tolerance))
        << describe(r.c) << " V " << r.v;
  }
}

// --- Strain and normalized pressure. --------------------------------------------------

// Birch-Murnaghan (x^(-2/3) - 1) / 2 subtracts nearly equal numbers near x = 1,
// as the pressure does (up to about 50 ulps at x = 0.97; measured 23); Vinet's
// x^(1/3) and Natural Strain's -ln(x) / 3 are good to an ulp or two.
constexpr double kStrainTolerance = 2e-14;
// F from a given (f, p): a quotient of a few roundings (Vinet's 1 - f of the
// given f is exact), the power (2f + 1)^(5/2) multiplying the rounding of 2f + 1
// by 5/2. F from the model, K0 (1 + g f + h f^2) or ln K0 + (3/2)(K' - 1)(1 - f):
// only the expansion rows subtract, by some per cent. A few ulps (measured: at
// most 1.4).
constexpr double kNormalizedTolerance = 16 * kEps;

TEST(Reference, Strain) {
  for (const auto& r : reference::kStrain)
    EXPECT_TRUE(near(strain(r.family, r.x), r.f, kStrainTolerance)) << "family " << r.family << " x " << r.x;
}

TEST(Reference, NormalizedPressureFromData) {
  for (const auto& r : reference::kStrain)
    EXPECT_TRUE(near(normalizedFromData(r.family, r.f, r.p), r.fromData, kNormalizedTolerance))
        << "family " << r.family << " order " << r.order << " x " << r.x;
}

TEST(Reference, NormalizedPressureFromModel) {
  for (const auto& r : reference::kStrain)
    EXPECT_TRUE(near(normalizedFromModel({r.family, r.order, false}, r.f), r.fromModel, kNormalizedTolerance))
        << "family " << r.family << " order " << r.order << " x " << r.x;
}

// --- Parameter derivatives of the pressure. -----------------------------------------

// Closed forms, sums of a few products of powers of X (or of L); the thermal
// entries multiply h1 or h2 by dT, dT2 / 2 and V0(T). As in the pressure, the
// factors that vanish at V0 (1 - x, y, L) round relatively more near it, and
// here they come squared and cubed: at V/V0 = 0.97 the rounding of X gives
// L = ln X a relative error of up to eps / L, 32 ulps, and Natural Strain's
// dP/dK'' = K^2 X L^3 / 6 three times that. Measured: at most 42 ulps (that
// entry), 18 away from V0. An expected 0 (dP/dK'' of Murnaghan, of Vinet and
// of Birch-Murnaghan with K'' not refined; the thermal entries with thermal
// mode off) must come out as 0 exactly.
constexpr double kDerivativeTolerance = 4e-14;

TEST(Reference, PressureDerivatives) {
  for (const auto& r : reference::kDerivatives) {
    const auto g = derivatives(r.c, r.kppRefined, r.v, temperatureOf(r.c));
    for (int j = 0; j < kParamCount; ++j)
      EXPECT_TRUE(near(g[j], r.g[j], kDerivativeTolerance))
          << describe(r.c) << (r.kppRefined ? " K'' refined" : " K'' fixed") << " V " << r.v << " parameter " << j + 1;
  }
}

// --- Edge and volume. -----------------------------------------------------------------

// a a a and ((a 3) a) sa: two and three roundings. V^(1/3) with the double
// nearest 1/3 (off by 2e-17, times ln V, below 8 here) and an ulp of pow; the
// sigma sV / 3 / a / a adds three roundings to twice the error of a. Measured:
// under an ulp.
constexpr double kEdgeTolerance = 4 * kEps;
constexpr double kEdgeSigmaTolerance = 8 * kEps;

TEST(Reference, EdgeAndVolume) {
  for (const auto& r : reference::kEdgeToVolume) {
    const ValueSigma v = edgeToVolume(r.a, r.sa);
    EXPECT_TRUE(near(v.value, r.v, kEdgeTolerance)) << "a " << r.a;
    EXPECT_TRUE(near(v.sigma, r.sv, kEdgeSigmaTolerance)) << "a " << r.a;
  }
  for (const auto& r : reference::kVolumeToEdge) {
    const ValueSigma a = volumeToEdge(r.v, r.sv);
    EXPECT_TRUE(near(a.value, r.a, kEdgeTolerance)) << "V " << r.v;
    EXPECT_TRUE(near(a.sigma, r.sa, kEdgeSigmaTolerance)) << "V " << r.v;
  }
}

}  // namespace
}  // namespace velkor::test
