// The Murnaghan energy.
//
// P = (K0/K')(X^K' - 1) with X = V0/V. In u = ln X (V = V0 e^(-u), dV = -V du)
// dE/du = P V = (K0 V0/K')(e^(a u) - e^(-u)), a = K' - 1, and from E(u = 0) = E0
//   E - E0 = (K0 V0/K') B,  B = (e^(a u) - 1)/a + (e^(-u) - 1).
// This is the familiar K0 V/K' (X^K'/(K' - 1) + 1) - K0 V0/(K' - 1), written so
// that no terms of size K0 V0/(K' - 1) cancel: both parts of B are formed by
// expm1, to an ulp, so B carries only the rounding of u itself, and
// (e^(a u) - 1)/a stays finite (u) at K' = 1.
//
// Partials. u depends on V0 (du/dV0 = 1/V0), and dB/du = e^(a u) - e^(-u), so
//   dE/dV0  = (K0/K') B + (K0/K')(e^(a u) - e^(-u)) = K0 (e^(a u) - 1)/a,
// the parts collecting with 1 + a = K'. dE/dK0 = (K0 V0/K') B / K0 = V0 B/K'.
// The derivative of (e^(a u) - 1)/a, the integral from 0 to u of e^(a s) ds,
// with respect to a is the integral of s e^(a s), u^2 m1(a u), so
//   dE/dK'  = (K0 V0/K') (u^2 m1(a u) - B/K').
// K'' does not enter. K' = 0 divides by zero, as the pressure does.
#include <cmath>

#include "eos/energy_forms.h"
#include "eos/exponential_moments.h"

namespace velkor {

EnergyAndPartials murnaghanEnergy(double v, const Reference& r, bool partials) {
  const double u = std::log(r.v0 / v);
  const double a = r.kp - 1.0;
  const double rising = expm1Over(a, u);  // (e^(a u) - 1)/a
  const double b = rising + std::expm1(-u);
  const double energy = r.k0 * r.v0 / r.kp * b;
  if (!partials) return {energy, {}};
  const double z = a * u;
  const double m1 = exponentialMoments(z, std::exp(z), false).first;
  return {energy, {r.k0 * rising, r.v0 * b / r.kp, r.k0 * r.v0 / r.kp * (u * u * m1 - b / r.kp), 0.0}};
}

}  // namespace velkor
