// The E(V) of a curve at one volume: the family's form from the family table
// (eos/family.h), E0 added.
#include "velkor/energy.h"

#include <limits>

#include "eos/family.h"

namespace velkor {

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// The form of the curve's family; none at a volume that is not positive (the
// Vinet strain 1 - (V/V0)^(1/3) would give a finite energy at V = 0, where
// the pressure is infinite).
EnergyAndPartials formAt(const EnergyCurve& curve, double v, bool partials) {
  if (!(v > 0.0)) return {kUndefined, {kUndefined, kUndefined, kUndefined, kUndefined}};
  const EosParams& p = curve.eos.params;
  const Reference r{p[kV0], p[kK0], p[kKp], p[kKpp]};
  return familyOf(curve.eos.family).energy(v, r, curve.eos.order, partials);
}

}  // namespace

double energyAt(const EnergyCurve& curve, double v) { return curve.e0 + formAt(curve, v, false).energy; }

EnergyWithDerivatives energyWithDerivatives(const EnergyCurve& curve, double v) {
  const EnergyAndPartials form = formAt(curve, v, true);
  const Partials& d = form.partials;
  return {curve.e0 + form.energy, {1.0, d.v0, d.k0, d.kp, d.kpp}};
}

}  // namespace velkor
