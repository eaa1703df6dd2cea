// The mode flags: thermal mode at the reference temperature reproduces the
// isothermal EoS, thermal mode off never reads the temperature, and no
// operation reads the cell-edge flag (volumes are volumes in both modes).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "velkor/eos.h"
#include "eos_states.h"

namespace velkor::test {
namespace {

// Runs a table of EoS operations for every family and order on pairs of inputs that must give the
// same numbers, and compares the results value by value. Each table entry reduces one operation to
// a flat vector of doubles, so a single comparison serves scalars, states, gradients and matrices.
// The three tests differ only in how the pair is made: by the thermal flag at Tref, by the
// temperature with the flag off, or by the linear flag. An entry added to the table is therefore
// held to all three rules.
struct Operation {
  const char* name;
  std::function<std::vector<double>(const Eos&, double t)> run;
  bool exact;  // false: the thermal chain rule V0(T)/V0 may round g(1) by an ulp
};

// The off-diagonal terms are not zero (C(0,1) = -0.6 * 0.05 * 2 = -0.06), so the cross terms of
// the error propagation are compared too.
const Matrix7 kCovariance = correlatedCovariance();

// Row by row: value i of a failure message is row i / 7, column i % 7, so value 9 is row 1, column
// 2.
std::vector<double> flatten(const Matrix7& m) {
  std::vector<double> out;
  for (const auto& row : m) out.insert(out.end(), row.begin(), row.end());
  return out;
}

const Operation kOperations[] = {
    {"pressureAt", [](const Eos& s, double t) { return std::vector<double>{pressureAt(s, 80.0, t), pressureAt(s, 103.0, t)}; }, true},
    {"volumeAt", [](const Eos& s, double t) { return std::vector<double>{volumeAt(s, 7.0, t), volumeAt(s, -1.5, t)}; }, true},
    {"stateAtPressure",
     [](const Eos& s, double t) {
       const PressureState z = stateAtPressure(s, 35.0, t);
       return std::vector<double>{z.v, z.k, z.kp, z.kpp};
     },
     true},
    {"bulkModulus",
     [](const Eos& s, double t) {
       return std::vector<double>{bulkModulusAt(s, 91.0, t), bulkModulusPrimeAt(s, 91.0, t), bulkModulusSecondAt(s, 91.0, t)};
     },
     true},
    {"derivedQuantityCovariance", [](const Eos& s, double t) { return flatten(derivedQuantityCovariance(s, kCovariance, 9.0, t)); }, true},
    {"pressureDerivatives",
     [](const Eos& s, double t) {
       const auto g = pressureDerivatives(s, 87.0, t);
       return std::vector<double>(g.begin(), g.end());
     },
     false},
    {"pressureSigma", [](const Eos& s, double t) { return std::vector<double>{pressureSigma(s, kCovariance, 87.0, t)}; }, false},
};

// Both forms fail on NaN, even when both sides are NaN, so the operations must also yield numbers
// here. The inexact form allows 4 ulps.
void expectSame(const std::vector<double>& a, const std::vector<double>& b, bool exact, const std::string& what) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    if (exact)
      EXPECT_EQ(a[i], b[i]) << what << " value " << i;
    else
      EXPECT_DOUBLE_EQ(a[i], b[i]) << what << " value " << i;
  }
}

TEST(Modes, ThermalAtTrefEqualsThermalOff) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const auto& op : kOperations) {
      // K'' counts as refined at order 4 only; without the flag the Birch-Murnaghan derivative by
      // K'' would be compared as 0 with 0.
      auto off = makeEos(fo, 0, fo.order == 4 ? 1 : 0);
      auto on = makeEos(fo, 1, fo.order == 4 ? 1 : 0);
      expectSame(op.run(on, kTref), op.run(off, kTref), op.exact, describe(fo) + " " + op.name);
    }
  }
}

TEST(Modes, ThermalOffNeverReadsTheTemperature) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const auto& op : kOperations) {
      auto s = makeEos(fo, 0, fo.order == 4 ? 1 : 0);
      expectSame(op.run(s, kHot), op.run(s, kTref), true, describe(fo) + " " + op.name);
      // NaN also exposes a temperature term that is multiplied by 0, which the finite temperature
      // above would leave unnoticed.
      expectSame(op.run(s, std::nan("")), op.run(s, kTref), true, describe(fo) + " " + op.name);
    }
  }
}

TEST(Modes, LinearModeIsNotRead) {
  for (const FamilyOrder fo : kFamilyOrders) {
    for (const auto& op : kOperations) {
      // Thermal mode and a temperature away from Tref bring the thermal terms into the comparison.
      auto volume = makeEos(fo, 1);
      auto linear = makeEos(fo, 1);
      linear.linear = true;
      expectSame(op.run(linear, kHot), op.run(volume, kHot), true, describe(fo) + " " + op.name);
    }
  }
}

}  // namespace
}  // namespace velkor::test
