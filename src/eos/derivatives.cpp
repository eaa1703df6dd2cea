// Analytic partial derivatives of the model pressure with respect to the seven
// parameters. The family gives dP/dV0(T), dP/dK0(T), dP/dK', dP/dK''; in
// thermal mode the chain rule through V0(T) = V0 exp(alpha0 dT + alpha1 dT2/2)
// and K0(T) = K0 + dK/dT dT adds the thermal parameters. The refined flag of K''
// (not the order) decides whether the fourth-order terms are differentiated.
#include "eos/eos.h"
#include "eos/evaluate.h"
#include "eos/family.h"

namespace velkor {
namespace {

// The seven dP/dp from the partials at V0(T), K0(T): in thermal mode through
// the chain rule.
std::array<double, kParamCount> chainRule(const EosModel& m, const Reference& r, const Partials& h, double t) {
  if (!m.thermal) return {h.v0, h.k0, h.kp, h.kpp, 0.0, 0.0, 0.0};
  const double dT = t - m.tref;
  const double dT2 = t * t - m.tref * m.tref;
  return {h.v0 * r.v0 / m.params[kV0], h.k0, h.kp, h.kpp,
          h.v0 * dT * r.v0, h.v0 * (dT2 / 2.0) * r.v0, h.k0 * dT};
}

}  // namespace

std::array<double, kParamCount> pressureDerivatives(const EosModel& m, double v, double t) {
  const Reference r = referenceAt(m, t);
  return chainRule(m, r, familyOf(m.family).partials(v, r, m.kppRefined), t);
}

std::array<double, kParamCount> pressureDerivatives(const RunState& s, double v, double t) {
  return pressureDerivatives(modelOf(s), v, t);
}

PressureWithDerivatives pressureWithDerivatives(const RunState& s, double v, double t) {
  const EosModel m = modelOf(s);
  const Reference r = referenceAt(m, t);
  const PressureAndPartials both = familyOf(m.family).pressureAndPartials(v, r, m.order, m.kppRefined);
  return {both.pressure, chainRule(m, r, both.partials, t)};
}

}  // namespace velkor
