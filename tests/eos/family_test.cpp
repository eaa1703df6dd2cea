// The family table and the parameters of each order: what the entry, the
// listing and the fit tables of each family and order take part in, the
// doors' view of the same table (velkor/families.h), and the refusal of every
// family code and order outside it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eos/family.h"
#include "velkor/families.h"

namespace velkor {
namespace {

constexpr EosFamily kM = EosFamily::kMurnaghan;
constexpr EosFamily kBM = EosFamily::kBirchMurnaghan;
constexpr EosFamily kV = EosFamily::kVinet;
constexpr EosFamily kNS = EosFamily::kNaturalStrain;

struct OrderCase {
  EosFamily family;
  int order;
  int values, implied, listed;
};
constexpr OrderCase kOrderCases[] = {
    {kM, 3, 3, 3, 3},  {kV, 3, 3, 3, 3},  {kBM, 2, 2, 4, 3}, {kBM, 3, 3, 4, 4},
    {kBM, 4, 4, 4, 4}, {kNS, 2, 2, 4, 3}, {kNS, 3, 3, 4, 4}, {kNS, 4, 4, 4, 4},
};

TEST(Family, ParametersOfEachOrder) {
  for (const OrderCase& c : kOrderCases) {
    const std::optional<OrderParameters> used = parametersOfOrder(c.family, c.order);
    ASSERT_TRUE(used.has_value()) << static_cast<int>(c.family) << c.order;
    EXPECT_EQ(used->values, c.values) << static_cast<int>(c.family) << c.order;
    EXPECT_EQ(used->implied, c.implied) << static_cast<int>(c.family) << c.order;
    EXPECT_EQ(used->listed, c.listed) << static_cast<int>(c.family) << c.order;
  }
}

// Family codes and orders outside the table: no parameters, nothing to
// refine, and no EoS the console accepts, however good the values.
struct OutsideCase {
  int code;
  int order;
};
constexpr OutsideCase kOutside[] = {
    {0, 3}, {5, 3}, {99, 3}, {-1, 3},  // codes of no family
    {2, 1}, {2, 5}, {2, 9}, {4, 0},    // orders a series does not have
    {1, 2}, {1, 4}, {3, 9}, {3, 2},    // Murnaghan and Vinet have order 3 only
};

TEST(Family, CodesAndOrdersOutsideTheTableAreRefused) {
  for (const OutsideCase& c : kOutside) {
    const EosFamily family = static_cast<EosFamily>(c.code);
    const std::string what = "code " + std::to_string(c.code) + " order " + std::to_string(c.order);
    EXPECT_FALSE(parametersOfOrder(family, c.order).has_value()) << what;
    const Eos eos{.family = family, .order = c.order, .params = {100.0, 160.0, 4.0, -0.025, 0.0, 0.0, 0.0}};
    EXPECT_FALSE(parametersValid(eos)) << what;
    EXPECT_EQ(refinableParameters(Eos{.family = family, .order = c.order, .thermal = true}),
              (std::array<bool, kParamCount>{}))
        << what;
    EXPECT_TRUE(shortName(family, c.order).empty()) << what;
  }
}

TEST(Family, EveryFamilyAndOrderOfTheTableIsValidWithGoodValues) {
  for (const OrderCase& c : kOrderCases) {
    const Eos eos{.family = c.family, .order = c.order, .params = {100.0, 160.0, 4.0, -0.025, 0.0, 0.0, 0.0}};
    EXPECT_TRUE(parametersValid(eos)) << static_cast<int>(c.family) << c.order;
  }
}

// A family code outside the table used to evaluate as Murnaghan; it now
// evaluates to nothing.
TEST(Family, AFamilyOutsideTheTableEvaluatesToNotANumber) {
  for (const int code : {0, 5, 99, -1}) {
    const Eos eos{.family = static_cast<EosFamily>(code), .order = 3, .params = {100.0, 160.0, 4.0}};
    EXPECT_TRUE(std::isnan(pressureAt(eos, 90.0, 298.0))) << code;
    EXPECT_TRUE(std::isnan(volumeAt(eos, 5.0, 298.0))) << code;
    EXPECT_TRUE(std::isnan(bulkModulusAt(eos, 90.0, 298.0))) << code;
    EXPECT_TRUE(std::isnan(strainFromCompression(eos.family, 0.9))) << code;
    EXPECT_TRUE(std::isnan(normalizedPressure(eos.family, 0.01, 5.0))) << code;
    EXPECT_TRUE(std::isnan(pressureDerivatives(eos, 90.0, 298.0)[kV0])) << code;
  }
}

struct CodeCase {
  long code;
  std::optional<EosFamily> family;
};
const CodeCase kCodes[] = {
    {-1, std::nullopt}, {0, std::nullopt}, {1, kM},           {2, kBM},
    {3, kV},            {4, kNS},          {5, std::nullopt}, {99, std::nullopt},
};

TEST(Family, CodesAreConvertedWithACheck) {
  for (const CodeCase& c : kCodes) EXPECT_EQ(familyOfCode(c.code), c.family) << c.code;
}

// The doors' table, as the console numbers and the log names the families.
struct InfoCase {
  EosFamily family;
  std::string_view name;
  std::vector<int> orders;
  std::vector<std::string_view> shortNames;
  bool hasStrain;
};
const InfoCase kInfo[] = {
    {kM, "Murnaghan", {3}, {"M"}, false},
    {kBM, "Birch-Murnaghan", {2, 3, 4}, {"BM2", "BM3", "BM4"}, true},
    {kV, "Vinet", {3}, {"V"}, true},
    {kNS, "Natural Strain", {2, 3, 4}, {"NS2", "NS3", "NS4"}, true},
};

TEST(Family, TheDoorsTableInTheOrderOfTheCodes) {
  ASSERT_EQ(families().size(), std::size(kInfo));
  for (std::size_t i = 0; i < std::size(kInfo); ++i) {
    const FamilyInfo& f = families()[i];
    const InfoCase& c = kInfo[i];
    EXPECT_EQ(f.family, c.family) << i;
    EXPECT_EQ(static_cast<std::size_t>(f.family), i + 1);
    EXPECT_EQ(f.name, c.name);
    EXPECT_EQ(std::vector<int>(f.orders.begin(), f.orders.end()), c.orders) << c.name;
    EXPECT_EQ(std::vector<std::string_view>(f.shortNames.begin(), f.shortNames.end()), c.shortNames) << c.name;
    EXPECT_EQ(f.hasOrder, c.orders.size() == 3) << c.name;
    EXPECT_EQ(f.hasStrain, c.hasStrain) << c.name;
    EXPECT_EQ(familyInfo(c.family), &f) << c.name;
    for (std::size_t k = 0; k < c.orders.size(); ++k) EXPECT_EQ(shortName(c.family, c.orders[k]), c.shortNames[k]);
  }
  for (const int code : {0, 5, -1}) EXPECT_EQ(familyInfo(static_cast<EosFamily>(code)), nullptr) << code;
}

// The names as the console shows them, 20 characters; blanks for a family
// outside the table.
struct NameCase {
  int code;
  std::string_view name;
};
constexpr NameCase kNames[] = {{0, "                    "}, {1, "Murnaghan           "},
                               {2, "Birch-Murnaghan     "}, {3, "Vinet               "},
                               {4, "Natural Strain      "}, {5, "                    "}};

TEST(Family, ConsoleNamesOfTheCodes) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(familyName(static_cast<EosFamily>(c.code)), c.name) << c.code;
    if (const FamilyInfo* info = familyInfo(static_cast<EosFamily>(c.code))) {
      EXPECT_EQ(std::string(info->name) + std::string(20 - info->name.size(), ' '), c.name);
    }
  }
}

TEST(Family, TableFollowsTheCodes) {
  for (const FamilyInfo& f : families()) {
    EXPECT_EQ(familyOf(f.family).hasOrder, f.family == kBM || f.family == kNS);
    EXPECT_EQ(familyOf(f.family).hasStrain, f.family != kM);
  }
}

// The parameters as the console labels and the log describes them (45
// characters each), and the display scales of alpha0 and alpha1.
struct ParameterCase {
  std::string_view name, label, edgeLabel;
  double scale;
};
constexpr ParameterCase kParameterCases[] = {
    {"V0", "Vo   ", "ao   ", 1.0},          {"K0", "Ko   ", "Ko   ", 1.0},
    {"Kp", "Kp   ", "Kp   ", 1.0},          {"Kpp", "Kpp  ", "Kpp  ", 1.0},
    {"alpha0", "Alph0", "Alph0", 1e5},      {"alpha1", "Alph1", "Alph1", 1e8},
    {"dKdT", "dK/dT", "dK/dT", 1.0},
};

TEST(Family, TheParametersNamesLabelsAndScales) {
  for (int i = 0; i < kParamCount; ++i) {
    const ParameterCase& c = kParameterCases[i];
    EXPECT_EQ(kParameters[i].name, c.name);
    EXPECT_EQ(parameterLabel(i, false), c.label) << c.name;
    EXPECT_EQ(parameterLabel(i, true), c.edgeLabel) << c.name;
    EXPECT_EQ(kParameters[i].displayScale, c.scale) << c.name;
    EXPECT_EQ(kDisplayScale[i], c.scale) << c.name;
    EXPECT_EQ(kParameters[i].description.size(), 45u) << c.name;
  }
}

// The units of the parameters: with pressures in a unit s times smaller,
// volumes c times and temperatures tau times, each parameter is its value
// times s^p c^v tau^t of its dimension, and so is T(ref) (a temperature); the
// pressure of the EoS at the same state is then s times the number it was.
TEST(Family, TheParametersUnitsAreThoseOfTheirFormulas) {
  const double s = 10.0;       // GPa to kbar
  const double c = 0.6022;     // cubic angstroms per cell to cm^3/mol of a cell of one formula unit
  const double tau = 1.8;      // kelvin to rankine
  for (const FamilyInfo& f : families()) {
    for (const int order : f.orders) {
      const Eos eos = withImpliedValues({.family = f.family, .order = order,
                                         .params = {74.7, 160.0, 4.2, -0.03, 2.5e-5, 1.1e-8, -0.021},
                                         .tref = 298.0, .thermal = true});
      Eos scaled = eos;
      for (int i = 0; i < kParamCount; ++i) {
        const Dimension& d = kParameters[i].dimension;
        scaled.params[i] *= std::pow(s, d.pressure) * std::pow(c, d.volume) * std::pow(tau, d.temperature);
      }
      scaled.tref *= tau;
      const double p = pressureAt(eos, 72.5, 640.0);
      const double q = pressureAt(scaled, 72.5 * c, 640.0 * tau);
      EXPECT_NEAR(q, s * p, 1e-11 * std::abs(s * p)) << shortName(f.family, order);
    }
  }
}

// The validity limit: a value equal to it is valid, one just below is not.
TEST(Family, TheValidityLimitOfV0AndK0) {
  const Eos at{.family = kBM, .order = 3, .params = {kValidityLimit, kValidityLimit, 4.0}};
  EXPECT_TRUE(parametersValid(at));
  for (const int i : {kV0, kK0}) {
    Eos below = at;
    below.params[i] = std::nextafter(kValidityLimit, 0.0);
    EXPECT_FALSE(parametersValid(below)) << i;
  }
  EXPECT_EQ(kValidityLimit, 1e-5);
}

// The words of a refusal: the rule of V0 and K0, with Murnaghan's K' where
// the family divides by it; a family and order outside the table by their
// numbers; none for a valid EoS.
TEST(Family, AnEosThatIsNotValidIsRefusedInOneClause) {
  constexpr std::string_view kRule = "the parameter values are not valid: V0 and K0 must be numbers of at least 1e-5";
  struct RefusalCase {
    Eos eos;
    std::string words;
  };
  const RefusalCase cases[] = {
      {{.family = kBM, .order = 3, .params = {100.0, 0.0, 4.0}}, std::string(kRule)},
      {{.family = kV, .order = 3, .params = {std::nan(""), 160.0, 4.0}}, std::string(kRule)},
      {{.family = kNS, .order = 2, .params = {1e-6, 160.0, 4.0}}, std::string(kRule)},
      {{.family = kM, .order = 3, .params = {100.0, 160.0, 0.0}}, std::string(kRule) + ", and K' of a Murnaghan EoS not 0"},
      {{.family = kM, .order = 3, .params = {0.0, 160.0, 4.0}}, std::string(kRule) + ", and K' of a Murnaghan EoS not 0"},
      {{.family = kBM, .order = 5, .params = {100.0, 160.0, 4.0}}, "no EoS family has the code 2 with order 5"},
      {{.family = static_cast<EosFamily>(7), .order = 3, .params = {100.0, 160.0, 4.0}},
       "no EoS family has the code 7 with order 3"},
      {{.family = kM, .order = 3, .params = {100.0, 160.0, 4.0}}, ""},
      {{.family = kBM, .order = 3, .params = {kValidityLimit, kValidityLimit, 4.0}}, ""},
  };
  for (const RefusalCase& c : cases) {
    EXPECT_EQ(parametersRefusal(c.eos), c.words) << static_cast<int>(c.eos.family) << " " << c.eos.order;
    EXPECT_EQ(parametersRefusal(c.eos).empty(), parametersValid(c.eos)) << static_cast<int>(c.eos.family);
  }
}

// The implied values come back in a new Eos; the argument is only read.
TEST(Family, ImpliedValuesLeaveTheirArgument) {
  const Eos bm2{.family = kBM, .order = 2, .params = {100.0, 160.0, 7.0, 1.0}};
  const Eos implied = withImpliedValues(bm2);
  EXPECT_EQ(bm2.params[kKp], 7.0);
  EXPECT_EQ(bm2.params[kKpp], 1.0);
  EXPECT_EQ(implied.params[kKp], 4.0);
  // K'' = -((3 - K')(4 - K') + 35/9) / K0 at K' = 4: -(35/9) / 160.
  EXPECT_DOUBLE_EQ(implied.params[kKpp], -(35.0 / 9.0) / 160.0);
}

}  // namespace
}  // namespace velkor
