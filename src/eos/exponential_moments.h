// The moments m_k(z) = integral from 0 to 1 of t^k e^(z t) dt of the
// exponential, k = 0, 1, 2, of which the Murnaghan and Vinet energies and their
// partials are made. Their closed forms, m0 = (e^z - 1)/z,
// m1 = (1 + (z - 1) e^z)/z^2 and m2 = (e^z - 2 m1)/z, subtract terms of size 1
// whose difference is of size z, z^2 or z^3, and lose every digit as z goes to
// 0 (and divide 0 by 0 at z = 0, where K' = 1 puts them); these functions keep
// the digits at every z.
#pragma once

namespace velkor {

// (e^(a u) - 1)/a = u m0(a u), by expm1 (good to an ulp at any a u); u at a = 0.
double expm1Over(double a, double u);

// m1(z) and, where asked, m2(z) (else 0); ez is e^z.
struct ExponentialMoments {
  double first, second;
};
ExponentialMoments exponentialMoments(double z, double ez, bool second);

}  // namespace velkor
