// The sigma columns that can weigh a fit (velkor/data.h): a column with a
// value not above 0 is left out as a whole, and the warning names it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "velkor/data.h"

namespace velkor {
namespace {

// Hands short lists of points to sigmasForWeights with flags for the columns present, and compares
// the flags it returns, one each for P, T and V, with those expected. A second test checks the
// text sigmaLeftOutWarning builds for each column and for both values of its flag with V.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SigmaCase {
  const char* name;
  // One inner array is a point, so a column is read down the list: in "a zero sigma P" it holds
  // 0.01 and 0.0, and that single zero drops P for both points.
  std::vector<std::array<double, 3>> sigmas;  // sigma P, T, V of each point
  // A column not present stays unusable whatever its values: "columns absent" has three positive
  // sigmas and still expects false three times.
  std::array<bool, 3> present;
  std::array<bool, 3> usable;
};

TEST(SigmasForWeights, AColumnWithAValueNotAbove0IsLeftOut) {
  const SigmaCase cases[] = {
      {"every sigma above 0", {{0.01, 1.0, 0.02}, {0.02, 2.0, 1e-300}}, {true, true, true}, {true, true, true}},
      {"a zero sigma P", {{0.01, 0.0, 0.02}, {0.0, 0.0, 0.02}}, {true, false, true}, {false, false, true}},
      {"a zero sigma V", {{0.01, 0.0, 0.02}, {0.01, 0.0, 0.0}}, {true, false, true}, {true, false, false}},
      {"minus zero", {{0.01, -0.0, 0.02}}, {true, true, true}, {true, false, true}},
      {"not a number", {{kNaN, 1.0, 0.02}}, {true, true, true}, {false, true, true}},
      {"a negative sigma (a data file may hold one)", {{-0.01, 1.0, 0.02}}, {true, true, true}, {false, true, true}},
      {"columns absent", {{0.01, 1.0, 0.02}}, {false, false, false}, {false, false, false}},
      {"no points: nothing stands against a column", {}, {true, false, true}, {true, false, true}},
  };
  for (const SigmaCase& c : cases) {
    std::vector<DataPoint> points;
    for (const auto& s : c.sigmas) {
      DataPoint p;
      p.sigmaP = s[0];
      p.sigmaT = s[1];
      p.sigmaV = s[2];
      points.push_back(p);
    }
    EXPECT_EQ(sigmasForWeights(points, c.present), c.usable) << c.name;
  }
}

TEST(SigmasForWeights, TheWarningNamesTheColumn) {
  EXPECT_EQ(sigmaLeftOutWarning(kSigP, false), "sigma of P has zeros: not used in the weights");
  EXPECT_EQ(sigmaLeftOutWarning(kSigT, false), "sigma of T has zeros: not used in the weights");
  EXPECT_EQ(sigmaLeftOutWarning(kSigV, false), "sigma of V has zeros: not used in the weights");
  // The same column, kSigV, is named "a" instead of "V" once the second argument is true.
  EXPECT_EQ(sigmaLeftOutWarning(kSigV, true), "sigma of a has zeros: not used in the weights");
}

}  // namespace
}  // namespace velkor
