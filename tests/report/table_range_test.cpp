// Ranges of the table commands: which are accepted, and the values they run over.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/range.h"
#include "velkor/tables.h"

namespace velkor {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RangeCase {
  double limit, step, minimum;
  int rows;  // 0: rejected
};

constexpr RangeCase kCases[] = {
    {10.0, 1.0, 0.0001, 11},       // 0, 1, ..., 10
    {10.0, 3.0, 0.0001, 5},        // 0, 3, 6, 9 and 12, one step beyond the limit
    {10.0005, 1.0, 0.0001, 11},    // 0.0005 steps past 10, within 0.001 of it: ends at 10
    {10.005, 1.0, 0.0001, 12},     // 0.005 steps past 10: ends at 11, one step beyond the limit
    {5.0, 5.0, 0.0001, 2},         // the step may equal the limit
    {10.0, 0.01, 0.0001, 1001},    // exactly 1000 steps
    {10.5, 0.01, 0.0001, 0},       // 1050 steps
    {0.00005, 0.00001, 0.0001, 0}, // limit below a pressure minimum ...
    {0.00005, 0.00001, 0.00001, 6},// ... accepted against the strain minimum
    {0.000005, 0.000001, 0.00001, 0},
    {5.0, 6.0, 0.0001, 0},         // step above the limit
    {10.0, 0.0, 0.0001, 0},        // a zero step would never end
    {10.0, -1.0, 0.0001, 0},       // nor would a negative one
    {10.0, 1e-300, 0.0001, 0},     // far too many steps
    // Limits and steps that are not finite numbers end no table (the console
    // cannot type them; a caller of the table functions can).
    {kNaN, 1.0, 0.0001, 0},        // every comparison with NaN is false
    {kNaN, kNaN, 0.0001, 0},
    {10.0, kNaN, 0.0001, 0},
    {kInf, 1.0, 0.0001, 0},
    {kInf, kInf, 0.0001, 0},       // inf / inf is NaN, which is not above 1000
    {10.0, kInf, 0.0001, 0},
    {-kInf, 1.0, 0.0001, 0},
    {kInf, kNaN, 0.0001, 0},
};

TEST(RangeTest, AcceptsOnlyRangesThatEndWithinAThousandStepsAndCountsTheirRows) {
  for (const RangeCase& c : kCases) {
    const TableRange r{c.limit, c.step};
    EXPECT_EQ(rangeAccepted(r, c.minimum), c.rows > 0) << c.limit << " by " << c.step;
    if (c.rows > 0) {
      EXPECT_EQ(forEachInRange(r, [](double) {}), c.rows) << c.limit << " by " << c.step;
    }
  }
}

// The words of a refusal name the first rule the range breaks; a range the
// tables accept has none.
TEST(RangeTest, ARefusedRangeIsRefusedInTheWordsOfItsFirstBrokenRule) {
  for (const RangeCase& c : kCases) {
    const RangeOf of = c.minimum == 0.0001 ? RangeOf::kPressures : RangeOf::kStrains;
    EXPECT_EQ(rangeRefusal({c.limit, c.step}, of).empty(), c.rows > 0) << c.limit << " by " << c.step;
  }
  struct WordsCase {
    TableRange range;
    RangeOf of;
    std::string_view words;
  };
  const WordsCase cases[] = {
      {{kNaN, 1.0}, RangeOf::kPressures, "the limit and the step must be finite numbers"},
      {{10.0, kInf}, RangeOf::kStrains, "the limit and the step must be finite numbers"},
      {{0.00005, 0.00001}, RangeOf::kPressures, "the limit must be at least 1e-4"},
      {{0.000005, 0.000001}, RangeOf::kStrains, "the limit must be at least 1e-5"},
      // A limit below the least with a step above it: the limit is named first.
      {{0.00005, 1.0}, RangeOf::kPressures, "the limit must be at least 1e-4"},
      {{5.0, 6.0}, RangeOf::kPressures, "the step must not be above the limit"},
      {{10.0, 0.0}, RangeOf::kPressures, "the step must be positive"},
      {{10.0, -1.0}, RangeOf::kStrains, "the step must be positive"},
      {{10.5, 0.01}, RangeOf::kPressures, "the range must have at most 1000 steps"},
      {{10.0, 0.01}, RangeOf::kPressures, ""},
      {{0.00005, 0.00001}, RangeOf::kStrains, ""},
  };
  for (const WordsCase& c : cases) {
    EXPECT_EQ(rangeRefusal(c.range, c.of), c.words) << c.range.limit << " by " << c.range.step;
  }
}

TEST(RangeTest, ARangeEndingBeyondTheLargestDoubleStopsAfterItsRows) {
  // 1e308 + 0.999e308 overflows to infinity; the values would reach infinity
  // as well and the table would never end.
  double largest = 0.0;
  EXPECT_EQ(forEachInRange(TableRange{1e308, 1e308}, [&](double x) { largest = x; }), 2);
  EXPECT_EQ(largest, 1e308);
  EXPECT_EQ(forEachInRange(TableRange{1.7e308, 1e306}, [](double) {}), 171);
  EXPECT_EQ(forEachInRange(TableRange{1.79e308, 1.79e306}, [](double) {}), 101);
}

TEST(RangeTest, ValuesGrowByRepeatedAdditionFromZero) {
  std::vector<double> seen;
  forEachInRange(TableRange{10.0, 3.0}, [&](double x) { seen.push_back(x); });
  EXPECT_EQ(seen, (std::vector<double>{0.0, 3.0, 6.0, 9.0, 12.0}));

  seen.clear();
  forEachInRange(TableRange{0.3, 0.1}, [&](double x) { seen.push_back(x); });
  // 0.1 + 0.1 + 0.1 lies just above 0.3 and is still inside limit + 0.999 step.
  EXPECT_EQ(seen, (std::vector<double>{0.0, 0.1, 0.1 + 0.1, 0.1 + 0.1 + 0.1}));
}

// The table functions of the doors give no table for a range that is not one:
// no heading without rows.
struct TableCase {
  double limit, step;
};
constexpr TableCase kNoTable[] = {
    {kNaN, 1.0}, {kNaN, kNaN}, {1.0, kNaN}, {kInf, 1.0}, {kInf, kInf}, {1.0, kInf}, {-kInf, -kInf}, {kInf, kNaN},
};

TEST(RangeTest, TheTableFunctionsGiveNoTableForARangeThatIsNotFinite) {
  const Eos bm3{.family = EosFamily::kBirchMurnaghan, .order = 3, .params = {100.0, 160.0, 4.0, -0.024}};
  const Matrix7 covariance{};
  for (const TableCase& c : kNoTable) {
    const TableRange range{c.limit, c.step};
    const std::string what = std::to_string(c.limit) + " by " + std::to_string(c.step);
    EXPECT_EQ(pvTable(bm3, nullptr, range, bm3.tref), std::nullopt) << what;
    EXPECT_EQ(pvTable(bm3, &covariance, range, bm3.tref), std::nullopt) << what;
    EXPECT_EQ(ffTableByStrain(bm3, range), std::nullopt) << what;
    EXPECT_EQ(ffTableByPressure(bm3, range), std::nullopt) << what;
  }
  // The same EoS with a finite range has its tables.
  EXPECT_NE(pvTable(bm3, nullptr, TableRange{1.0, 0.5}, bm3.tref), std::nullopt);
  EXPECT_NE(ffTableByStrain(bm3, TableRange{0.01, 0.005}), std::nullopt);
  EXPECT_NE(ffTableByPressure(bm3, TableRange{1.0, 0.5}), std::nullopt);
}

}  // namespace
}  // namespace velkor
