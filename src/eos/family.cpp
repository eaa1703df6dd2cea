/*
 * Ties each family code to one constant entry of names, orders and formulas, and answers the
 * questions about orders, names and refinable parameters from that entry. familyOf takes the code
 * minus one as the index, and a value outside the range gets an entry with no orders, so the order
 * queries fail on it without a test of their own. kFamilyInfos is a second view, built from the
 * same entries without their formulas. Everything is built at compile time and nothing changes it
 * afterwards, so the references, pointers and spans handed out stay good for the whole run.
 */
#include "eos/family.h"

#include <cstddef>
#include <limits>
#include <optional>

#include "eos/birch_murnaghan.h"
#include "eos/murnaghan.h"
#include "eos/natural_strain.h"
#include "eos/vinet.h"

namespace velkor {
namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// The orders of the families and their short names.
constexpr std::array<int, 3> kSeriesOrders{2, 3, 4};
// A family with one form still needs an order, because parametersOfOrder returns this 3 as its
// count of parameters.
constexpr std::array<int, 1> kOneForm{3};
constexpr std::array<std::string_view, 1> kMurnaghanNames{"M"};
// Names pair with orders by position: shortName finds order 3 at index 1 of kSeriesOrders and
// reads "BM3" at index 1 here.
constexpr std::array<std::string_view, 3> kBirchMurnaghanNames{"BM2", "BM3", "BM4"};
constexpr std::array<std::string_view, 1> kVinetNames{"V"};
constexpr std::array<std::string_view, 3> kNaturalStrainNames{"NS2", "NS3", "NS4"};

// Murnaghan: K grows linearly with P, so K' is the parameter and K'' is 0; it
// has no finite strain.
constexpr Family kMurnaghanFamily{
    .code = EosFamily::kMurnaghan,
    .name = "Murnaghan           ",
    .hasOrder = false,
    .orders = kOneForm,
    .shortNames = kMurnaghanNames,
    .hasStrain = false,
    .pressure = [](double v, const Reference& r, int, Derivatives d) { return murnaghan(v, r, d); },
    .strain = [](double) { return kUndefined; },
    .normalizedPressure = [](double, double) { return kUndefined; },
    .normalizedPressureModel = [](double, const Reference&, int) { return kUndefined; },
    .bulkModulus = [](double v, const Reference& r, int) { return murnaghanBulkModulus(v, r); },
    .bulkModulusPrime = [](double, const Reference& r, int) { return r.kp; },
    .bulkModulusSecond = [](double, const Reference&, int) { return 0.0; },
    .volume = murnaghanVolume,
    .dividesByKp = true,
    .energy = [](double v, const Reference& r, int, bool partials) { return murnaghanEnergy(v, r, partials); },
};

// bulkModulusSecond and volume stay empty, so K'' at a volume and the volume at a pressure go
// through the general methods.
constexpr Family kBirchMurnaghanFamily{
    .code = EosFamily::kBirchMurnaghan,
    .name = "Birch-Murnaghan     ",
    .hasOrder = true,
    .orders = kSeriesOrders,
    .shortNames = kBirchMurnaghanNames,
    .hasStrain = true,
    .pressure = birchMurnaghan,
    .strain = birchMurnaghanStrain,
    .normalizedPressure = birchMurnaghanNormalizedPressure,
    .normalizedPressureModel = birchMurnaghanNormalizedPressureModel,
    .orderTwoKp = 4.0,
    .impliedKpp = birchMurnaghanImpliedKpp,
    .bulkModulus = birchMurnaghanBulkModulus,
    .bulkModulusPrime = birchMurnaghanBulkModulusPrime,
    .energy = birchMurnaghanEnergy,
};

// Vinet: one form for every order; K'' is never used.
constexpr Family kVinetFamily{
    .code = EosFamily::kVinet,
    .name = "Vinet               ",
    .hasOrder = false,
    .orders = kOneForm,
    .shortNames = kVinetNames,
    .hasStrain = true,
    .pressure = [](double v, const Reference& r, int, Derivatives d) { return vinet(v, r, d); },
    .strain = vinetStrain,
    .normalizedPressure = vinetNormalizedPressure,
    .normalizedPressureModel = [](double f, const Reference& r, int) { return vinetNormalizedPressureModel(f, r); },
    .energy = [](double v, const Reference& r, int, bool partials) { return vinetEnergy(v, r, partials); },
};

// No closed bulk modulus, derivative or volume is entered, so these all use the general methods.
// K' = 2 at order 2 makes the cubic coefficient (K' - 2)/2 vanish.
constexpr Family kNaturalStrainFamily{
    .code = EosFamily::kNaturalStrain,
    .name = "Natural Strain      ",
    .hasOrder = true,
    .orders = kSeriesOrders,
    .shortNames = kNaturalStrainNames,
    .hasStrain = true,
    .pressure = naturalStrain,
    .strain = naturalStrainStrain,
    .normalizedPressure = naturalStrainNormalizedPressure,
    .normalizedPressureModel = naturalStrainNormalizedPressureModel,
    .orderTwoKp = 2.0,
    .impliedKpp = naturalStrainImpliedKpp,
    .energy = naturalStrainEnergy,
};

// A value outside the four: every formula gives not-a-number, so an Eos of it
// evaluates to nothing (its volume search ends at the first residual).
constexpr Family kUndefinedFamily{
    .code = EosFamily{0},
    .name = "                    ",
    .hasOrder = false,
    .orders = {},
    .shortNames = {},
    .hasStrain = false,
    .pressure = [](double, const Reference&, int, Derivatives) {
      // The partials are not-a-number even when none were asked for. The pointers not set in this
      // entry, energy among them, are null and must be tested before a call.
      return PressureAndPartials{kUndefined, {kUndefined, kUndefined, kUndefined, kUndefined}};
    },
    .strain = [](double) { return kUndefined; },
    .normalizedPressure = [](double, double) { return kUndefined; },
    .normalizedPressureModel = [](double, const Reference&, int) { return kUndefined; },
};

// In the order of the codes, 1 to 4.
constexpr std::array<const Family*, 4> kFamilies{&kMurnaghanFamily, &kBirchMurnaghanFamily, &kVinetFamily,
                                                 &kNaturalStrainFamily};

// A range test is enough because the codes run from 1 to 4 without a gap, which consistent()
// checks through the table positions.
constexpr bool knownFamily(EosFamily family) {
  return family >= EosFamily::kMurnaghan && family <= EosFamily::kNaturalStrain;
}

// The name without the blanks that pad it to the console's 20 characters.
constexpr std::string_view plainName(std::string_view padded) {
  // For a name of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result
  // is empty. "Vinet" has its last letter at index 4 and keeps 5 characters.
  return padded.substr(0, padded.find_last_not_of(' ') + 1);
}

// Designated initializers have to follow the declaration order of FamilyInfo, so reordering its
// fields means reordering these.
constexpr FamilyInfo infoOf(const Family& f) {
  return {.family = f.code,
          .name = plainName(f.name),
          .hasOrder = f.hasOrder,
          .orders = f.orders,
          .shortNames = f.shortNames,
          .hasStrain = f.hasStrain};
}

// The doors' view of the same table.
constexpr std::array<FamilyInfo, 4> kFamilyInfos{infoOf(kMurnaghanFamily), infoOf(kBirchMurnaghanFamily),
                                                 infoOf(kVinetFamily), infoOf(kNaturalStrainFamily)};

// Each entry stands at its code, a series has its orders, and every order its name.
constexpr bool consistent() {
  for (std::size_t i = 0; i < kFamilies.size(); ++i) {
    const Family& f = *kFamilies[i];
    // familyOf subtracts 1 from the code without looking at the entry it reaches, so two swapped
    // entries would silently give one family the formulas of another.
    if (static_cast<std::size_t>(f.code) != i + 1) return false;
    // shortName uses an index into orders to read shortNames, so a shorter list of names would be
    // read past its end.
    if (f.hasOrder != (f.orders.size() > 1) || f.orders.size() != f.shortNames.size()) return false;
  }
  return true;
}
// Only kFamilies is checked; kFamilyInfos lists the same four separately and must keep the same
// order, as familyInfo indexes it the same way.
static_assert(consistent(), "the family table is out of order");

}  // namespace

// The range test has to come before the subtraction: code 0 less 1 would wrap to a huge index.
// Vinet, code 3, is read at index 2.
const Family& familyOf(EosFamily family) {
  return knownFamily(family) ? *kFamilies[static_cast<std::size_t>(family) - 1] : kUndefinedFamily;
}

bool knownFamilyOrder(EosFamily family, int order) {
  for (const int o : familyOf(family).orders) {
    if (o == order) return true;
  }
  return false;
}

std::string_view familyName(EosFamily family) { return familyOf(family).name; }

std::span<const FamilyInfo> families() { return kFamilyInfos; }

// The comparison is made on the long, before the cast, so a number too large for the enum is
// refused and cannot be narrowed into a valid code.
std::optional<EosFamily> familyOfCode(long code) {
  if (code < static_cast<long>(EosFamily::kMurnaghan) || code > static_cast<long>(EosFamily::kNaturalStrain))
    return std::nullopt;
  return static_cast<EosFamily>(code);
}

// Unlike familyOf, which has a stand-by entry, this returns null for a value outside the four, so
// the caller must test it.
const FamilyInfo* familyInfo(EosFamily family) {
  return knownFamily(family) ? &kFamilyInfos[static_cast<std::size_t>(family) - 1] : nullptr;
}

std::string_view shortName(EosFamily family, int order) {
  const Family& f = familyOf(family);
  for (std::size_t i = 0; i < f.orders.size(); ++i) {
    if (f.orders[i] == order) return f.shortNames[i];
  }
  // Reached for an order the family lacks, such as Murnaghan with order 2, and for a value outside
  // the four.
  return {};
}

std::optional<OrderParameters> parametersOfOrder(EosFamily family, int order) {
  if (!knownFamilyOrder(family, order)) return std::nullopt;
  if (!familyOf(family).hasOrder) return OrderParameters{order, order, order};
  // The second number runs through K'' at every order, as a truncated series still implies a K''.
  // The third is one above the order, held at the place of K'' for the highest order.
  return OrderParameters{order, kKpp + 1, order < kKpp + 1 ? order + 1 : order};
}

// All flags start false, so an unknown family or order leaves nothing to refine.
std::array<bool, kParamCount> refinableParameters(const Eos& eos) {
  std::array<bool, kParamCount> refinable{};
  const std::optional<OrderParameters> used = parametersOfOrder(eos.family, eos.order);
  if (!used) return refinable;
  for (int i = 0; i < used->values; ++i) refinable[i] = true;
  // Outside thermal mode referenceAt does not read these three, so the pressure would not respond
  // to them.
  if (eos.thermal) refinable[kAlpha0] = refinable[kAlpha1] = refinable[kDKdT] = true;
  return refinable;
}

}  // namespace velkor
