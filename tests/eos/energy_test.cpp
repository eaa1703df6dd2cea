// The E(V) forms against identities: P = -dE/dV against pressureAt, E and its
// partials at V0, what each order does not read, the fourth order with its
// implied K'' against the third, and the forms at K' = 1, where their closed
// forms in the literature divide 0 by 0.
#include <gtest/gtest.h>

#include <cmath>

#include "eos_states.h"
#include "velkor/energy.h"

namespace velkor::test {
namespace {

// The parameters of eos_states.h read as an E-V curve in GPa and A^3 (energies
// in GPa A^3; the forms do not care), with an energy at the minimum away from 0.
constexpr double kE0 = -1234.5678;

EnergyCurve curveOf(FamilyOrder fo) { return {makeEos(fo), kE0}; }

constexpr double kVolumes[] = {62.0, 80.0, 90.0, 94.0, 97.0, 99.5, 100.4, 103.0, 106.0, 110.0, 125.0};

// -dE/dV by five-point differences of step h = 2e-4 V against the pressure.
// The truncation error, h^4 E^(5)/30, is 1e-8 GPa at h = 1e-3 V (measured, at
// V = 62 where the higher derivatives are largest), so 2e-11 GPa at this h.
// The rounding of E, a few ulps of |E| (up to 3000 GPa A^3, 2e-12), enters 18
// times over 12 h: up to about 2e-10 GPa at V = 62, less at larger V.
// Measured: at most 1.9e-10 GPa.
constexpr double kStep = 2e-4;
constexpr double kSlopeTolerance = 1e-9;  // GPa, of K0 = 160 GPa

TEST(Energy, PressureIsMinusTheSlopeOfTheEnergy) {
  for (const FamilyOrder fo : kFamilyOrders) {
    const EnergyCurve c = curveOf(fo);
    for (const double v : kVolumes) {
      const double slope = fivePoint([&](double u) { return energyAt(c, u); }, v, kStep * v);
      EXPECT_NEAR(-slope, pressureAt(c.eos, v, kTref), kSlopeTolerance) << describe(fo) << " V " << v;
    }
  }
}

// At V0 every strain is exactly 0 (X = 1, pow(1, r) = 1, log(1) = 0): E = E0,
// and every partial but dE/dE0 vanishes, since E(V0) = E0 for any parameters.
TEST(Energy, AtTheMinimumTheEnergyIsE0) {
  for (const FamilyOrder fo : kFamilyOrders) {
    const EnergyCurve c = curveOf(fo);
    const double v0 = c.eos.params[kV0];
    EXPECT_EQ(energyAt(c, v0), kE0) << describe(fo);
    const EnergyWithDerivatives d = energyWithDerivatives(c, v0);
    EXPECT_EQ(d.energy, kE0) << describe(fo);
    EXPECT_EQ(d.derivatives, (EnergyDerivatives{1.0, 0.0, 0.0, 0.0, 0.0})) << describe(fo);
  }
}

// What an order does not have it does not read, as its pressure does not: K'
// at order 2, K'' at orders 2 and 3 and for Murnaghan and Vinet, and the
// thermal parameters, tref and the switches everywhere. The derivative with
// respect to a parameter not read is 0.
struct Unread {
  FamilyOrder fo;
  int parameter;
};
constexpr Unread kUnread[] = {
    {{EosFamily::kBirchMurnaghan, 2}, kKp}, {{EosFamily::kNaturalStrain, 2}, kKp},  {{EosFamily::kBirchMurnaghan, 2}, kKpp},
    {{EosFamily::kBirchMurnaghan, 3}, kKpp}, {{EosFamily::kNaturalStrain, 2}, kKpp}, {{EosFamily::kNaturalStrain, 3}, kKpp},
    {{EosFamily::kMurnaghan, 3}, kKpp},     {{EosFamily::kVinet, 3}, kKpp},
};

TEST(Energy, AnOrderDoesNotReadWhatItDoesNotHave) {
  for (const Unread& u : kUnread) {
    EnergyCurve a = curveOf(u.fo);
    EnergyCurve b = a;
    b.eos.params[u.parameter] = a.eos.params[u.parameter] * 1.7 + 0.3;
    for (const double v : kVolumes) {
      const EnergyWithDerivatives da = energyWithDerivatives(a, v);
      EXPECT_EQ(da.energy, energyWithDerivatives(b, v).energy) << describe(u.fo) << " V " << v;
      EXPECT_EQ(da.derivatives, energyWithDerivatives(b, v).derivatives) << describe(u.fo) << " V " << v;
      EXPECT_EQ(da.derivatives[kEnergyV0 + u.parameter - kV0], 0.0) << describe(u.fo) << " V " << v;
    }
  }
  for (const FamilyOrder fo : kFamilyOrders) {
    const EnergyCurve plain = curveOf(fo);
    const EnergyCurve thermal{makeEos(fo, 1, 1), kE0};
    for (const double v : kVolumes) {
      EXPECT_EQ(energyWithDerivatives(plain, v).energy, energyWithDerivatives(thermal, v).energy) << describe(fo);
      EXPECT_EQ(energyWithDerivatives(plain, v).derivatives, energyWithDerivatives(thermal, v).derivatives)
          << describe(fo);
    }
  }
}

// The fourth order with the K'' that the third implies is the third order: the
// term in f^4 (l^4) vanishes, up to the rounding of its coefficient,
// 0.75 (K0 K'' + ...) summed to 0 from terms of size 10 (Birch-Murnaghan) or
// 5 (Natural Strain), an ulp or two of those times f^4 against f^2; so does
// dE/dV0. (dE/dK0 and dE/dK' differ: at order 3 K'' follows K0 and K', at
// order 4 it is held.)
TEST(Energy, FourthOrderWithTheImpliedKppIsTheThirdOrder) {
  for (const EosFamily family : {EosFamily::kBirchMurnaghan, EosFamily::kNaturalStrain}) {
    const EnergyCurve third = curveOf({family, 3});
    EnergyCurve fourth = third;
    fourth.eos.order = 4;
    for (const double v : kVolumes) {
      const EnergyWithDerivatives d3 = energyWithDerivatives(third, v);
      const EnergyWithDerivatives d4 = energyWithDerivatives(fourth, v);
      const double scale = std::fabs(d3.energy - kE0);
      EXPECT_NEAR(d4.energy - kE0, d3.energy - kE0, 1e-13 * scale + 1e-12) << "family " << family << " V " << v;
      EXPECT_NEAR(d4.derivatives[kEnergyV0], d3.derivatives[kEnergyV0],
                  1e-13 * std::fabs(d3.derivatives[kEnergyV0]) + 1e-15)
          << "family " << family << " V " << v;
    }
  }
}

// K' = 1 makes the Murnaghan pressure K0 (V0/V - 1), whose integral is
// K0 ((V - V0) - V0 ln(V/V0)), and the Vinet pressure 3 K0 (1 - x)/x^2, whose
// integral over dV = 3 V0 x^2 dx is (9/2) K0 V0 (x^2 - 2x + 1): both finite,
// where the literature's forms divide by K' - 1, and continuous with K' near 1.
// These expanded forms cancel near V0 by about 1/|1 - V/V0|: an absolute error
// of a few eps K0 V0 (1.6e4 GPa A^3), which 1e-10 covers.
TEST(Energy, KPrimeOfOneIsFinite) {
  for (const double v : kVolumes) {
    EnergyCurve m = curveOf({EosFamily::kMurnaghan, 3});
    m.eos.params[kKp] = 1.0;
    const double murnaghan = 160.0 * ((v - 100.0) - 100.0 * std::log(v / 100.0));
    EXPECT_NEAR(energyAt(m, v) - kE0, murnaghan, 1e-13 * murnaghan + 1e-10) << "Murnaghan V " << v;
    EnergyCurve w = curveOf({EosFamily::kVinet, 3});
    w.eos.params[kKp] = 1.0;
    const double x = std::pow(v / 100.0, 1.0 / 3.0);
    const double vinet = 4.5 * 160.0 * 100.0 * (x * x - 2.0 * x + 1.0);
    EXPECT_NEAR(energyAt(w, v) - kE0, vinet, 1e-13 * vinet + 1e-10) << "Vinet V " << v;
    for (EnergyCurve c : {m, w}) {
      const double at = energyAt(c, v) - kE0;
      for (const double kp : {1.0 - 1e-9, 1.0 + 1e-9}) {
        c.eos.params[kKp] = kp;
        // dE/dK' is of order K0 V0 u^3, below 1e4 here: a step of 1e-9 moves E by 1e-5 at most.
        EXPECT_NEAR(energyAt(c, v) - kE0, at, 1e-5) << "family " << c.eos.family << " K' " << kp << " V " << v;
        const EnergyWithDerivatives d = energyWithDerivatives(c, v);
        for (const double g : d.derivatives) EXPECT_TRUE(std::isfinite(g)) << "K' " << kp << " V " << v;
      }
    }
  }
}

// A volume at or below 0, or not a number, gives no energy and no derivatives.
TEST(Energy, NoEnergyAtAVolumeNotPositive) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const double v : {0.0, -5.0, std::nan("")}) {
      EXPECT_TRUE(std::isnan(energyAt(curveOf(fo), v))) << describe(fo) << " V " << v;
      const EnergyWithDerivatives d = energyWithDerivatives(curveOf(fo), v);
      EXPECT_TRUE(std::isnan(d.energy)) << describe(fo) << " V " << v;
      for (int j = kEnergyV0; j < kEnergyParamCount; ++j) EXPECT_TRUE(std::isnan(d.derivatives[j])) << describe(fo);
    }
  }
}

}  // namespace
}  // namespace velkor::test
