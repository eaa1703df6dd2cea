// Energy units: the constants are their CODATA 2014 definitions, each unit
// converts to eV by its factor and back, and moduli per A^3 go to GPa.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string_view>

#include "velkor/energy.h"

namespace velkor::test {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// The definitions, as CODATA 2014 gives the constants: the elementary charge
// 1.6021766208e-19 C, Avogadro's number 6.022140857e23 /mol, the Rydberg
// energy 13.605693009 eV and the Hartree energy 27.21138602 eV (to its digits).
TEST(EnergyUnits, ConstantsAreTheirDefinitions) {
  const double charge = 1.6021766208e-19;
  EXPECT_NEAR(kGpaPerEvPerCubicAngstrom, charge / 1e-30 / 1e9, 4 * kEps * kGpaPerEvPerCubicAngstrom);
  EXPECT_NEAR(kKjPerMolPerEv, charge * 6.022140857e23 / 1000.0, 4 * kEps * kKjPerMolPerEv);
  EXPECT_EQ(kEvPerRydberg, 13.605693009);
  EXPECT_EQ(kEvPerHartree, 2.0 * kEvPerRydberg);
  EXPECT_NEAR(kEvPerHartree, 27.21138602, 5e-9);  // the published value is this one rounded to 10 digits
}

// One of each unit in eV, worked out from the definitions: 1 Ry, 1 Ha, and
// 1 kJ/mol = 1 / 96.485332882... eV.
struct UnitCase {
  EnergyUnit unit;
  std::string_view name;
  double ev;
};
constexpr UnitCase kUnits[] = {
    {EnergyUnit::kElectronVolt, "eV", 1.0},
    {EnergyUnit::kRydberg, "Ry", 13.605693009},
    {EnergyUnit::kHartree, "Ha", 27.211386018},
    {EnergyUnit::kKilojoulePerMole, "kJ/mol", 1.0 / 96.485332882498760256},
};

TEST(EnergyUnits, EachUnitInElectronVolts) {
  for (const UnitCase& u : kUnits) {
    EXPECT_NEAR(energyToEv(1.0, u.unit), u.ev, kEps * u.ev) << u.name;
    EXPECT_NEAR(energyFromEv(u.ev, u.unit), 1.0, 2 * kEps) << u.name;
    // A total energy and back, to rounding: one multiplication and one division.
    const double e = -1234.5678;
    EXPECT_NEAR(energyFromEv(energyToEv(e, u.unit), u.unit), e, 2 * kEps * std::fabs(e)) << u.name;
    EXPECT_NEAR(bulkModulusToGpa(1.0, u.unit), u.ev * 160.21766208, 4 * kEps * u.ev * 160.21766208) << u.name;
    EXPECT_NEAR(bulkModulusFromGpa(bulkModulusToGpa(0.4825, u.unit), u.unit), 0.4825, 4 * kEps * 0.4825) << u.name;
  }
  EXPECT_EQ(energyToEv(-7.25, EnergyUnit::kElectronVolt), -7.25);
  EXPECT_EQ(bulkModulusToGpa(1.0, EnergyUnit::kElectronVolt), 160.21766208);
}

// Between units through eV: a Hartree is exactly two Rydbergs (the factor
// doubles exactly, and the quotient of a double and its half is 2).
TEST(EnergyUnits, BetweenUnits) {
  EXPECT_EQ(convertEnergy(1.0, EnergyUnit::kHartree, EnergyUnit::kRydberg), 2.0);
  EXPECT_EQ(convertEnergy(-3.5, EnergyUnit::kRydberg, EnergyUnit::kRydberg), -3.5);
  // 1 Ry in kJ/mol: 13.605693009 x 96.4853328825 = 1312.7498191 (to that digit).
  EXPECT_NEAR(convertEnergy(1.0, EnergyUnit::kRydberg, EnergyUnit::kKilojoulePerMole), 1312.7498191, 1e-7);
}

// The table names each unit once, as the doors show them.
TEST(EnergyUnits, NamesEachUnitOnce) {
  std::set<EnergyUnit> units;
  for (std::size_t i = 0; i < kEnergyUnits.size(); ++i) {
    EXPECT_EQ(kEnergyUnits[i].unit, kUnits[i].unit);
    EXPECT_EQ(kEnergyUnits[i].name, kUnits[i].name);
    units.insert(kEnergyUnits[i].unit);
  }
  EXPECT_EQ(units.size(), kEnergyUnits.size());
}

}  // namespace
}  // namespace velkor::test
