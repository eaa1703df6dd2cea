#include "eos/family.h"

#include <limits>

#include "eos/birch_murnaghan.h"
#include "eos/murnaghan.h"
#include "eos/natural_strain.h"
#include "eos/vinet.h"

namespace velkor {
namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Murnaghan: K grows linearly with P, so K' is the parameter and K'' is 0; it
// has no finite strain.
constexpr Family kMurnaghanFamily{
    .name = "Murnaghan           ",
    .hasOrder = false,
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

constexpr Family kBirchMurnaghanFamily{
    .name = "Birch-Murnaghan     ",
    .hasOrder = true,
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
    .name = "Vinet               ",
    .hasOrder = false,
    .hasStrain = true,
    .pressure = [](double v, const Reference& r, int, Derivatives d) { return vinet(v, r, d); },
    .strain = vinetStrain,
    .normalizedPressure = vinetNormalizedPressure,
    .normalizedPressureModel = [](double f, const Reference& r, int) { return vinetNormalizedPressureModel(f, r); },
    .energy = [](double v, const Reference& r, int, bool partials) { return vinetEnergy(v, r, partials); },
};

constexpr Family kNaturalStrainFamily{
    .name = "Natural Strain      ",
    .hasOrder = true,
    .hasStrain = true,
    .pressure = naturalStrain,
    .strain = naturalStrainStrain,
    .normalizedPressure = naturalStrainNormalizedPressure,
    .normalizedPressureModel = naturalStrainNormalizedPressureModel,
    .orderTwoKp = 2.0,
    .impliedKpp = naturalStrainImpliedKpp,
    .energy = naturalStrainEnergy,
};

// Indexed by the family code, 1 to 4.
constexpr std::array<const Family*, 5> kFamilies{&kMurnaghanFamily, &kMurnaghanFamily, &kBirchMurnaghanFamily,
                                                 &kVinetFamily, &kNaturalStrainFamily};

bool knownFamily(int family) { return family >= kMurnaghan && family <= kNaturalStrain; }

}  // namespace

const Family& familyOf(int family) { return knownFamily(family) ? *kFamilies[family] : kMurnaghanFamily; }

std::string_view familyName(int family) {
  return knownFamily(family) ? kFamilies[family]->name : std::string_view("                    ");
}

OrderParameters parametersOfOrder(int family, int order) {
  const int values = order < 4 ? order : 4;
  if (!familyOf(family).hasOrder) return {values, values, values};
  return {values, kKpp + 1, values < kKpp + 1 ? values + 1 : values};
}

std::array<bool, kParamCount> refinableParameters(const Eos& eos) {
  std::array<bool, kParamCount> refinable{};
  for (int i = 0; i < parametersOfOrder(eos.family, eos.order).values; ++i) refinable[i] = true;
  if (eos.thermal) refinable[kAlpha0] = refinable[kAlpha1] = refinable[kDKdT] = true;
  return refinable;
}

}  // namespace velkor
