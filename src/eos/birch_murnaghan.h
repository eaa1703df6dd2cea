// The Birch-Murnaghan EoS: a Taylor series of the strain energy in the Eulerian
// strain f = ((V0/V)^(2/3) - 1)/2, truncated at order 2, 3 or 4. The order
// zeroes the higher coefficients; K and K' have closed forms as polynomials in f.
#pragma once

#include "eos/reference.h"

namespace velkor {

// P = (3/2) K0 (X^(7/3) - X^(5/3)) (1 + b3 y + b4 y^2), X = V0/V, y = 2f, and
// where asked its partials (with K'' refined the fourth-order terms are
// differentiated too), the powers of X formed once for both.
PressureAndPartials birchMurnaghan(double v, const Reference& r, int order, Derivatives d);
// K = (2f + 1)^(5/2) K0 B(f).
double birchMurnaghanBulkModulus(double v, const Reference& r, int order);
// K' = N(f) / (3 B(f)), the exact dK/dP.
double birchMurnaghanBulkModulusPrime(double v, const Reference& r, int order);

// K'' that the truncation at order 3 implies: -((K'-3)(K'-4) + 35/9) / K0.
double birchMurnaghanImpliedKpp(double kp, double k0);

// f from the compression x = V/V0.
double birchMurnaghanStrain(double x);
// F = P / (3 f (1 + 2f)^(5/2)).
double birchMurnaghanNormalizedPressure(double f, double p);
// F = K0 (1 + g f + h f^2), the polynomial the data F follow on the EoS.
double birchMurnaghanNormalizedPressureModel(double f, const Reference& r, int order);

}  // namespace velkor
