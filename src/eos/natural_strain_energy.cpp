// The Natural Strain energy: a polynomial in the Hencky strain.
//
// With X = V0/V and l = ln X (three times the natural strain), V = V0 e^(-l)
// and dV/dl = -V. The pressure of order n,
//   P = X K0 (l + c3 l^2 + c4 l^3)
// (c3 = (K' - 2)/2 from order 3 on, c4 = (K0 K'' + 1 + (K' - 2) + (K' - 2)^2)/6
// at order 4, each 0 below its order), gives dE/dl = -P dV/dl = P V =
// K0 V0 (l + c3 l^2 + c4 l^3), since X V = V0; from E(l = 0) = E0
//   E - E0 = K0 V0 q,  q = l^2/2 + c3 l^3/3 + c4 l^4/4.
//
// Partials. dl/dV0 = 1/V0, so
//   dE/dV0  = K0 q + K0 (l + c3 l^2 + c4 l^3)
//   dE/dK0  = V0 q + K0 V0 K'' l^4/24                 (the last term at order 4)
//   dE/dK'  = K0 V0 (l^3/6 + (2K' - 3) l^4/24)        (order 3: l^3/6 alone; order 2: 0)
//   dE/dK'' = K0 K0 V0 l^4/24                         (order 4; else 0)
// as dc3/dK' = 1/2, dc4/dK' = (2K' - 3)/6, dc4/dK0 = K''/6, dc4/dK'' = K0/6.
#include <cmath>

#include "eos/energy_forms.h"

namespace velkor {

EnergyAndPartials naturalStrainEnergy(double v, const Reference& r, int order, bool partials) {
  const double x = r.v0 / v;
  const double l = std::log(x);  // formed once for the energy and its partials
  const double c3 = order > 2 ? (r.kp - 2.0) / 2.0 : 0.0;
  const double c4 = order == 4 ? (r.k0 * r.kpp + 1.0 + (r.kp - 2.0) + (r.kp - 2.0) * (r.kp - 2.0)) / 6.0 : 0.0;
  const double l2 = l * l;
  const double l3 = l2 * l;
  const double l4 = l2 * l2;
  const double q = l2 / 2.0 + c3 * l3 / 3.0 + c4 * l4 / 4.0;
  const double energy = r.k0 * r.v0 * q;
  if (!partials) return {energy, {}};
  const double scale = r.k0 * r.v0;
  return {energy,
          {r.k0 * q + r.k0 * (l + c3 * l2 + c4 * l3),
           r.v0 * q + (order == 4 ? scale * r.kpp * l4 / 24.0 : 0.0),
           order > 2 ? scale * (l3 / 6.0 + (order == 4 ? (2.0 * r.kp - 3.0) * l4 / 24.0 : 0.0)) : 0.0,
           order == 4 ? r.k0 * scale * l4 / 24.0 : 0.0}};
}

}  // namespace velkor
