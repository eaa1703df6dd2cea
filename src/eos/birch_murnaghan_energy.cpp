// The Birch-Murnaghan energy: a polynomial in the Eulerian strain.
//
// With X = V0/V the strain is f = (X^(2/3) - 1)/2, so V = V0 (1 + 2f)^(-3/2)
// and dV/df = -3 V0 (1 + 2f)^(-5/2). The pressure of order n,
//   P = 3 K0 f (1 + 2f)^(5/2) (1 + a3 f + a4 f^2)
// (the engine's (3/2) K0 (X^(7/3) - X^(5/3)) (1 + b3 y + b4 y^2) with y = 2f,
// a3 = 2 b3 = (3/2)(K' - 4) from order 3 on and a4 = 4 b4 =
// (3/2)(K0 K'' + (K' - 3)(K' - 4) + 35/9) at order 4, each 0 below its order),
// gives dE/df = -P dV/df = 9 K0 V0 f (1 + a3 f + a4 f^2): the powers of
// (1 + 2f) cancel, and from E(f = 0) = E0
//   E - E0 = 9 K0 V0 (f^2/2 + a3 f^3/3 + a4 f^4/4) = (9/2) K0 V0 q,
//   q = f^2 (1 + c f + d f^2),  c = (2/3) a3 = K' - 4,  d = a4/2.
// As f = (V0^(2/3) x - 1)/2 is linear in x = V^(-2/3), the energy of order n is
// a polynomial of degree n in x (the starting values rest on that).
//
// Partials. f depends on V0 through X: df/dV0 = X^(2/3) / (3 V0) = (1 + 2f)/(3 V0), so
//   dE/dV0  = (9/2) K0 q + 3 K0 f (1 + 2f) (1 + (3/2) c f + 2 d f^2),
// the second term being 9 K0 V0 (dq/df / 2) df/dV0. d holds K0 K'':
//   dE/dK0  = (9/2) V0 q + (9/2) K0 V0 (3/4) K'' f^4          (the last term at order 4)
//   dE/dK'  = (9/2) K0 V0 f^3 (1 + (3/4)(2K' - 7) f)           (order 3: f^3 alone; order 2: 0)
//   dE/dK'' = (9/2) K0 V0 (3/4) K0 f^4                         (order 4; else 0)
// as dc/dK' = 1, dd/dK' = (3/4)(2K' - 7), dd/dK0 = (3/4) K'', dd/dK'' = (3/4) K0.
#include <cmath>

#include "eos/energy_forms.h"

namespace velkor {

EnergyAndPartials birchMurnaghanEnergy(double v, const Reference& r, int order, bool partials) {
  const double x = r.v0 / v;
  const double x23 = std::pow(x, kTwoThirds);  // X^(2/3) = 1 + 2f, formed once
  const double f = (x23 - 1.0) / 2.0;
  const double c = order > 2 ? r.kp - 4.0 : 0.0;
  const double d = order == 4 ? 0.75 * (r.k0 * r.kpp + (r.kp - 3.0) * (r.kp - 4.0) + kThirtyFiveNinths) : 0.0;
  const double f2 = f * f;
  const double q = f2 * (1.0 + c * f + d * f2);
  const double energy = 4.5 * r.k0 * r.v0 * q;
  if (!partials) return {energy, {}};
  const double f3 = f2 * f;
  const double f4 = f2 * f2;
  const double scale = 4.5 * r.k0 * r.v0;  // (9/2) K0 V0
  return {energy,
          {4.5 * r.k0 * q + 3.0 * r.k0 * f * x23 * (1.0 + 1.5 * c * f + 2.0 * d * f2),
           4.5 * r.v0 * q + (order == 4 ? scale * 0.75 * r.kpp * f4 : 0.0),
           order > 2 ? scale * f3 * (1.0 + (order == 4 ? 0.75 * (2.0 * r.kp - 7.0) * f : 0.0)) : 0.0,
           order == 4 ? scale * 0.75 * r.k0 * f4 : 0.0}};
}

}  // namespace velkor
