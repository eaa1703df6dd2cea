#include "eos/family.h"

#include <limits>

#include "eos/birch_murnaghan.h"
#include "eos/murnaghan.h"
#include "eos/natural_strain.h"
#include "eos/vinet.h"
#include "state/run_state.h"

namespace velkor {
namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Murnaghan: K grows linearly with P, so K' is the parameter and K'' is 0; it
// has no finite strain.
constexpr Family kMurnaghanFamily{
    RunState::familyName[kMurnaghan],
    false,
    false,
    [](double v, const Reference& r, int) { return murnaghanPressure(v, r); },
    [](double v, const Reference& r, bool) { return murnaghanPartials(v, r); },
    [](double v, const Reference& r, int, bool) { return murnaghanPressureAndPartials(v, r); },
    [](double) { return kUndefined; },
    [](double, double) { return kUndefined; },
    [](double, const Reference&, int) { return kUndefined; },
    0.0,
    nullptr,
    [](double v, const Reference& r, int) { return murnaghanBulkModulus(v, r); },
    [](double, const Reference& r, int) { return r.kp; },
    [](double, const Reference&, int) { return 0.0; },
    murnaghanVolume,
    true,
};

constexpr Family kBirchMurnaghanFamily{
    RunState::familyName[kBirchMurnaghan],
    true,
    true,
    birchMurnaghanPressure,
    birchMurnaghanPartials,
    birchMurnaghanPressureAndPartials,
    birchMurnaghanStrain,
    birchMurnaghanNormalizedPressure,
    birchMurnaghanNormalizedPressureModel,
    4.0,
    birchMurnaghanImpliedKpp,
    birchMurnaghanBulkModulus,
    birchMurnaghanBulkModulusPrime,
    nullptr,
    nullptr,
};

// Vinet: one form for every order; K'' is never used.
constexpr Family kVinetFamily{
    RunState::familyName[kVinet],
    false,
    true,
    [](double v, const Reference& r, int) { return vinetPressure(v, r); },
    [](double v, const Reference& r, bool) { return vinetPartials(v, r); },
    [](double v, const Reference& r, int, bool) { return vinetPressureAndPartials(v, r); },
    vinetStrain,
    vinetNormalizedPressure,
    [](double f, const Reference& r, int) { return vinetNormalizedPressureModel(f, r); },
    0.0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

constexpr Family kNaturalStrainFamily{
    RunState::familyName[kNaturalStrain],
    true,
    true,
    naturalStrainPressure,
    naturalStrainPartials,
    naturalStrainPressureAndPartials,
    naturalStrainStrain,
    naturalStrainNormalizedPressure,
    naturalStrainNormalizedPressureModel,
    2.0,
    naturalStrainImpliedKpp,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Indexed by the family code, 1 to 4.
constexpr std::array<const Family*, 5> kFamilies{&kMurnaghanFamily, &kMurnaghanFamily, &kBirchMurnaghanFamily,
                                                 &kVinetFamily, &kNaturalStrainFamily};

}  // namespace

const Family& familyOf(int eosType) {
  return (eosType >= kMurnaghan && eosType <= kNaturalStrain) ? *kFamilies[eosType] : kMurnaghanFamily;
}

OrderParameters parametersOfOrder(int eosType, int eosOrder) {
  const int values = eosOrder < 4 ? eosOrder : 4;
  if (!familyOf(eosType).hasOrder) return {values, values, values};
  return {values, kKpp + 1, values < kKpp + 1 ? values + 1 : values};
}

}  // namespace velkor
