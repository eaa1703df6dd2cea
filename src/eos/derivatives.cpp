// Analytic partial derivatives of the model pressure with respect to the seven
// parameters. The family gives dP/dV0(T), dP/dK0(T), dP/dK', dP/dK''; in
// thermal mode the chain rule through V0(T) = V0 exp(alpha0 dT + alpha1 dT2/2)
// and K0(T) = K0 + dK/dT dT adds the thermal parameters. The refined flag of K''
// (not the order) decides whether the fourth-order terms are differentiated.
#include "eos/evaluate.h"
#include "eos/family.h"

namespace velkor {

std::array<double, kParamCount> chainRule(const Eos& eos, const Reference& r, const Partials& h, double t) {
  if (!eos.thermal) return {h.v0, h.k0, h.kp, h.kpp, 0.0, 0.0, 0.0};
  const double dT = t - eos.tref;
  const double dT2 = t * t - eos.tref * eos.tref;
  return {h.v0 * r.v0 / eos.params[kV0], h.k0, h.kp, h.kpp,
          h.v0 * dT * r.v0, h.v0 * (dT2 / 2.0) * r.v0, h.k0 * dT};
}

PressureWithDerivatives pressureWithDerivatives(const Eos& eos, double v, double t) {
  const Reference r = referenceAt(eos, t);
  const Derivatives d = eos.kppRefined ? Derivatives::kPartialsWithKpp : Derivatives::kPartials;
  const PressureAndPartials both = familyOf(eos.family).pressure(v, r, eos.order, d);
  return {both.pressure, chainRule(eos, r, both.partials, t)};
}

std::array<double, kParamCount> pressureDerivatives(const Eos& eos, double v, double t) {
  return pressureWithDerivatives(eos, v, t).derivatives;
}

}  // namespace velkor
