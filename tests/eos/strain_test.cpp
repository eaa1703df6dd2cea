// Finite strain and normalized pressure: the F of a point on the EoS is the F
// the parameters predict at its strain; the edge-volume conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "velkor/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

constexpr LinearConversion kToVolume = LinearConversion::kEdgeToVolume;
constexpr LinearConversion kToEdge = LinearConversion::kVolumeToEdge;

// x with sigma sx goes in, y with sigma sy must come out; the direction says which of the two is
// the edge.
struct ConvertCase {
  double x, sx;
  LinearConversion direction;
  double y, sy;
};

TEST(LinearVolumeConvert, TurnsEdgesIntoVolumesAndBack) {
  // By hand, edge 2 gives 2^3 = 8 with sigma 3 * 2^2 * 0.01 = 0.12, and volume 27 gives edge 3
  // with sigma 0.27 / (3 * 3^2) = 0.01. Volumes of 1e-5, 0 and -8 give 0 with sigma 0: a cut-off,
  // since the cube root of 1e-5 is about 0.02. The other direction has no such cut-off for a
  // negative edge, and its sigma stays positive because the edge enters squared.
  const ConvertCase cases[] = {
      {2.0, 0.01, kToVolume, 8.0, 0.12}, {8.0, 0.12, kToEdge, 2.0, 0.01},  {27.0, 0.27, kToEdge, 3.0, 0.01},
      {1e-5, 0.3, kToEdge, 0.0, 0.0},    {0.0, 1.0, kToEdge, 0.0, 0.0},    {-8.0, 1.0, kToEdge, 0.0, 0.0},
      {-2.0, 0.01, kToVolume, -8.0, 0.12}};
  for (const auto& c : cases) {
    const ValueSigma r = linearVolumeConvert(c.x, c.sx, c.direction);
    EXPECT_DOUBLE_EQ(r.value, c.y) << c.x << " to volume " << (c.direction == kToVolume);
    EXPECT_DOUBLE_EQ(r.sigma, c.sy) << c.x << " to volume " << (c.direction == kToVolume);
  }
}

TEST(LinearVolumeConvert, RoundTripsAndPassesNotANumberThrough) {
  for (double a = 0.5; a < 20.0; a *= 1.7) {
    const ValueSigma v = linearVolumeConvert(a, 0.001 * a, kToVolume);
    const ValueSigma back = linearVolumeConvert(v.value, v.sigma, kToEdge);
    EXPECT_NEAR(back.value, a, 4e-16 * a);
    // Relative to the sigma of 0.001 a this is 1e-15, a few roundings.
    EXPECT_NEAR(back.sigma, 0.001 * a, 1e-18 * a);
  }
  // NaN compares false with everything, so the cut-off for small volumes must not turn it into 0.
  EXPECT_TRUE(std::isnan(linearVolumeConvert(std::nan(""), 1.0, kToEdge).value));
}

TEST(NormalizedPressure, DataOnTheEosFollowTheModel) {
  for (const FamilyOrder fo : kFamilyOrders) {
    // Murnaghan's strain is NaN, which would fail the comparison.
    if (fo.family == EosFamily::kMurnaghan) continue;
    const auto s = makeEos(fo);
    // x = 1 is left out because F from data is 0/0 there; 1.05 covers expansion.
    for (const double x : {0.7, 0.8, 0.9, 0.97, 1.05}) {
      const double f = strainFromCompression(fo.family, x);
      const double p = pressureAt(s, 100.0 * x, kTref);
      EXPECT_NEAR(normalizedPressure(fo.family, f, p), normalizedPressureModel(s, f),
                  1e-9 * std::fabs(normalizedPressureModel(s, f)))
          << describe(fo) << " x " << x;
    }
  }
}

TEST(Strain, IsPositiveUnderCompressionForTheSeriesFamilies) {
  EXPECT_NEAR(strainFromCompression(EosFamily::kBirchMurnaghan, 0.9), 0.036383, 1e-6);
  EXPECT_NEAR(strainFromCompression(EosFamily::kNaturalStrain, 0.9), std::log(1.0 / 0.9) / 3.0, 1e-16);
  EXPECT_NEAR(strainFromCompression(EosFamily::kVinet, 0.9), std::cbrt(0.9), 1e-16);
  for (const EosFamily family : {EosFamily::kBirchMurnaghan, EosFamily::kNaturalStrain}) {
    EXPECT_GT(strainFromCompression(family, 0.8), 0.0);
    // Exact, since a power or logarithm of 1 carries no rounding. Vinet's x^(1/3) is 1 at V0, so
    // it is not in this loop.
    EXPECT_EQ(strainFromCompression(family, 1.0), 0.0);
  }
}

TEST(NormalizedPressureModel, InterceptAndSlopeCarryK0AndKp) {
  // Order 2 is flat at K0; order 3 a straight line of slope (3/2) K0 (K' - K'2),
  // K'2 being the K' of order 2 (4 for Birch-Murnaghan, 2 for Natural Strain).
  for (const auto& [family, kp2] : {std::pair{EosFamily::kBirchMurnaghan, 4.0}, std::pair{EosFamily::kNaturalStrain, 2.0}}) {
    const auto flat = makeEos({family, 2});
    const auto line = makeEos({family, 3});
    for (const double f : {0.0, 0.02, 0.1}) {
      EXPECT_EQ(normalizedPressureModel(flat, f), 160.0);
      // At f = 0.1 Birch-Murnaghan gives 160 + 240 * 0.3 * 0.1 = 167.2 and Natural Strain 215.2.
      EXPECT_NEAR(normalizedPressureModel(line, f), 160.0 + 1.5 * 160.0 * (4.3 - kp2) * f, 1e-12 * 160.0);
    }
  }
  const auto vinet = makeEos({EosFamily::kVinet, 3});
  // Vinet's F is a logarithm: at f = 1 the (1 - f) term vanishes and ln K0 remains.
  EXPECT_EQ(normalizedPressureModel(vinet, strainFromCompression(EosFamily::kVinet, 1.0)), std::log(160.0));
  EXPECT_FALSE(std::isfinite(normalizedPressure(EosFamily::kVinet, 1.0, 0.0)));
}

TEST(Strain, MurnaghanHasNone) {
  const auto s = makeEos({EosFamily::kMurnaghan, 3});
  // NaN rather than 0, which would read as the strain at V0.
  EXPECT_TRUE(std::isnan(strainFromCompression(EosFamily::kMurnaghan, 0.9)));
  EXPECT_TRUE(std::isnan(normalizedPressure(EosFamily::kMurnaghan, 0.1, 5.0)));
  EXPECT_TRUE(std::isnan(normalizedPressureModel(s, 0.1)));
}

}  // namespace
}  // namespace velkor::test
