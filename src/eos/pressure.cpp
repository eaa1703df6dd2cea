// Pressure from volume, the temperature dependence of V0 and K0, the K''
// implied by a truncated EoS, and which EoS the console accepts.
#include <cmath>
#include <string>

#include "eos/evaluate.h"
#include "eos/family.h"
#include "eos/limit_text.h"

namespace velkor {

bool parametersValid(const Eos& eos) {
  // This goes first because the entry for an unknown family has dividesByKp false, and the
  // remaining tests would then judge it by V0 and K0 alone.
  if (!knownFamilyOrder(eos.family, eos.order)) return false;
  // A family whose formulas divide by K' needs K' other than 0. A not-a-number
  // fails the comparison and so the check.
  if (familyOf(eos.family).dividesByKp && eos.params[kKp] == 0.0) return false;
  return eos.params[kV0] >= kValidityLimit && eos.params[kK0] >= kValidityLimit;
}

std::string parametersRefusal(const Eos& eos) {
  // An empty string means accepted. The decision is left to parametersValid, and the code below
  // only chooses the words.
  if (parametersValid(eos)) return {};
  if (!knownFamilyOrder(eos.family, eos.order)) {
    return "no EoS family has the code " + std::to_string(static_cast<int>(eos.family)) + " with order " +
           std::to_string(eos.order);
  }
  std::string words = "the parameter values are not valid: V0 and K0 must be numbers of at least " +
                      limitText(kValidityLimit);
  const Family& f = familyOf(eos.family);
  if (f.dividesByKp) {
    std::string_view name = f.name;
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    words += ", and K' of a " + std::string(name) + " EoS not 0";
  }
  return words;
}

double volumeZeroAt(const Eos& eos, double t) {
  const double d = t - eos.tref;
  const EosParams& p = eos.params;
  if (std::fabs(d) < 1e-5) return p[kV0];
  // The exponent is the integral of alpha0 + alpha1 T from Tref to T, hence the difference of
  // squares and not d squared. With alpha0 = 3e-5, alpha1 = 1e-8, Tref = 300 and T = 400 it is
  // 0.003 + 0.00035, so V0 grows by the factor 1.003356.
  return p[kV0] * std::exp(d * p[kAlpha0] + (t * t - eos.tref * eos.tref) * (p[kAlpha1] / 2.0));
}

Reference referenceAt(const Eos& eos, double t) {
  const EosParams& p = eos.params;
  if (eos.thermal) return {volumeZeroAt(eos, t), (t - eos.tref) * p[kDKdT] + p[kK0], p[kKp], p[kKpp]};
  return {p[kV0], p[kK0], p[kKp], p[kKpp]};
}

// The Isotherm only borrows work, which must outlive it; passing one object to several isotherms
// makes their searches share one bound.
Isotherm isothermAt(const Eos& eos, double t, SearchWork* work) {
  return {eos.family, eos.order, referenceAt(eos, t), work};
}

double pressureOn(const Isotherm& e, double v) {
  return familyOf(e.family).pressure(v, e.r, e.order, Derivatives::kNone).pressure;
}

double pressureAt(const Eos& eos, double v, double t) { return pressureOn(isothermAt(eos, t), v); }

Eos withImpliedValues(const Eos& eos) {
  Eos out = eos;
  EosParams& p = out.params;
  const bool truncated = eos.order == 2 || eos.order == 3;
  const Family& family = familyOf(eos.family);
  // Vinet at order 3 passes the truncation test but has no implied K'', so it comes back
  // unchanged.
  if (!truncated || family.impliedKpp == nullptr) return out;
  // K' must be set before K'' is computed from it: Natural Strain at order 2 with K0 = 100 gets K'
  // = 2 and then K'' = -0.01.
  if (eos.order == 2) p[kKp] = family.orderTwoKp;
  p[kKpp] = family.impliedKpp(p[kKp], p[kK0]);
  return out;
}

}  // namespace velkor
