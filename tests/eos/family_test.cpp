// The family table and the parameters of each order: what the entry, the
// listing and the fit tables of each family and order take part in.
#include <gtest/gtest.h>

#include <string_view>

#include "eos/family.h"

namespace velkor {
namespace {

struct OrderCase {
  int family, order;
  int values, implied, listed;
};
constexpr OrderCase kOrderCases[] = {
    {kMurnaghan, 3, 3, 3, 3},      {kVinet, 3, 3, 3, 3},          {kBirchMurnaghan, 2, 2, 4, 3},
    {kBirchMurnaghan, 3, 3, 4, 4}, {kBirchMurnaghan, 4, 4, 4, 4}, {kNaturalStrain, 2, 2, 4, 3},
    {kNaturalStrain, 3, 3, 4, 4},  {kNaturalStrain, 4, 4, 4, 4},
};

TEST(Family, ParametersOfEachOrder) {
  for (const OrderCase& c : kOrderCases) {
    const OrderParameters used = parametersOfOrder(c.family, c.order);
    EXPECT_EQ(used.values, c.values) << c.family << c.order;
    EXPECT_EQ(used.implied, c.implied) << c.family << c.order;
    EXPECT_EQ(used.listed, c.listed) << c.family << c.order;
  }
}

// The names as the console shows them, 20 characters; blanks for a code outside 1..4.
constexpr std::string_view kNames[] = {"                    ", "Murnaghan           ", "Birch-Murnaghan     ",
                                       "Vinet               ", "Natural Strain      ", "                    "};

TEST(Family, NamesOfTheCodes) {
  for (int code = 0; code <= 5; ++code) EXPECT_EQ(familyName(code), kNames[code]) << code;
}

TEST(Family, TableFollowsTheCodes) {
  for (int code = kMurnaghan; code <= kNaturalStrain; ++code) {
    EXPECT_EQ(familyOf(code).name, kNames[code]);
    EXPECT_EQ(familyOf(code).hasOrder, code == kBirchMurnaghan || code == kNaturalStrain);
    EXPECT_EQ(familyOf(code).hasStrain, code != kMurnaghan);
  }
}

}  // namespace
}  // namespace velkor
