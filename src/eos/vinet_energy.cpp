// The Vinet energy.
//
// With x = (V/V0)^(1/3), P = 3 K0 (1 - x) x^(-2) e^(eta (1 - x)), eta = (3/2)(K' - 1).
// V = V0 x^3, dV = 3 V0 x^2 dx, so dE/dx = -P dV/dx = -9 K0 V0 (1 - x) e^(eta (1 - x)),
// and in w = 1 - x (dE/dw = 9 K0 V0 w e^(eta w)), from E(w = 0) = E0,
//   E - E0 = 9 K0 V0 (integral from 0 to w of t e^(eta t) dt) = 9 K0 V0 w^2 m1(eta w),
// m1(z) the integral from 0 to 1 of t e^(z t) dt. This is the familiar
// (9 K0 V0/eta^2)(1 + (eta w - 1) e^(eta w)) without its cancellation at small
// eta w (it loses about as many digits as 1/(eta w)^2 has) and its 0/0 at K' = 1.
//
// Partials. x depends on V0 (dw/dV0 = x/(3 V0)), so
//   dE/dV0  = 9 K0 w^2 m1 + 9 K0 V0 w e^(eta w) x/(3 V0) = 9 K0 w^2 m1 + 3 K0 x w e^(eta w),
//   dE/dK0  = 9 V0 w^2 m1,
// and d/d(eta) of the integral is that of t^2 e^(eta t), w^3 m2(eta w), with
// d(eta)/dK' = 3/2:
//   dE/dK'  = (27/2) K0 V0 w^3 m2(eta w).
// K'' does not enter.
#include <cmath>

#include "eos/energy_forms.h"
#include "eos/exponential_moments.h"

namespace velkor {

EnergyAndPartials vinetEnergy(double v, const Reference& r, bool partials) {
  const double x = std::pow(r.v0 / v, -kOneThird);  // as the pressure forms it
  const double w = 1.0 - x;
  const double z = 1.5 * (r.kp - 1.0) * w;
  const double ez = std::exp(z);  // e^(eta w), formed once for the moments and dE/dV0
  const ExponentialMoments m = exponentialMoments(z, ez, partials);
  const double w2 = w * w;
  const double energy = 9.0 * r.k0 * r.v0 * (w2 * m.first);
  if (!partials) return {energy, {}};
  return {energy,
          {9.0 * r.k0 * (w2 * m.first) + 3.0 * r.k0 * x * w * ez, 9.0 * r.v0 * (w2 * m.first),
           13.5 * r.k0 * r.v0 * ((w2 * w) * m.second), 0.0}};
}

}  // namespace velkor
