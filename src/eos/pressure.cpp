// Pressure from volume, the temperature dependence of V0 and K0, and the K''
// implied by a truncated EoS.
#include <cmath>

#include "eos/eos.h"
#include "eos/evaluate.h"
#include "eos/family.h"

namespace velkor {

EosModel modelOf(const RunState& s) {
  return {s.params, s.Tref, s.eosType, s.eosOrder, s.thermalMode, s.refined[kKpp] == 1, &s.searchWork};
}

double volumeZeroAt(const EosModel& m, double t) {
  const double d = t - m.tref;
  if (std::fabs(d) < 1e-5) return m.params[kV0];
  return m.params[kV0] * std::exp(d * m.params[kAlpha0] + (t * t - m.tref * m.tref) * (m.params[kAlpha1] / 2.0));
}

Reference referenceAt(const EosModel& m, double t) {
  const EosParams& p = m.params;
  if (m.thermal) return {volumeZeroAt(m, t), (t - m.tref) * p[kDKdT] + p[kK0], p[kKp], p[kKpp]};
  return {p[kV0], p[kK0], p[kKp], p[kKpp]};
}

Isotherm isothermAt(const EosModel& m, double t) { return {m.family, m.order, referenceAt(m, t), m.work}; }

double pressureOn(const Isotherm& e, double v) { return familyOf(e.family).pressure(v, e.r, e.order); }

double volumeZeroAt(const RunState& s, double t) { return volumeZeroAt(modelOf(s), t); }

double pressureAt(const RunState& s, double v, double t) { return pressureOn(isothermAt(modelOf(s), t), v); }

void applyImpliedKpp(RunState& s) {
  EosParams& p = s.params;
  const bool truncated = s.eosOrder == 2 || s.eosOrder == 3;
  const Family& family = familyOf(s.eosType);
  if (!truncated || family.impliedKpp == nullptr) return;
  if (s.eosOrder == 2) p[kKp] = family.orderTwoKp;
  p[kKpp] = family.impliedKpp(p[kKp], p[kK0]);
}

}  // namespace velkor
