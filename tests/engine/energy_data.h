// E-V data made from a known E(V) for the tests of the E-V fit and its
// comparison: N volumes spread evenly over V0 (1 - range) to V0 (1 + range),
// the energy of the curve at each plus noise times a fixed pattern of eleven
// values of magnitude up to 1 (its mean near 0, both signs, no period in
// fewer than eleven points).
#pragma once

#include <vector>

#include "velkor/energy.h"

namespace velkor::test {

// A curve of the form of `family` and `order` with V0, K0, K', K'' in A^3,
// eV/A^3, 1, A^3/eV (and what its truncation implies), and E0 in eV.
inline EnergyCurve energyCurve(EosFamily family, int order, const EosParams& params, double e0) {
  Eos eos;
  eos.family = family;
  eos.order = order;
  eos.params = params;
  return {withImpliedValues(eos), e0};
}

inline constexpr double kEnergyNoisePattern[] = {0.62, -0.34, 0.88, -1.0, 0.16, 0.46, -0.72, 0.24, -0.82, 0.54, -0.1};

inline std::vector<EnergyPoint> energyData(const EnergyCurve& curve, int count, double range = 0.06,
                                           double noise = 0.0) {
  std::vector<EnergyPoint> data;
  const double v0 = curve.eos.params[kV0];
  for (int k = 0; k < count; ++k) {
    const double v = v0 * (1.0 - range + 2.0 * range * k / (count - 1));
    data.push_back({v, energyAt(curve, v) + noise * kEnergyNoisePattern[k % 11]});
  }
  return data;
}

}  // namespace velkor::test
