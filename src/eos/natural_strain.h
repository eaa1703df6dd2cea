// The Natural Strain (Hencky) EoS: a series in L = ln(V0/V), three times the
// natural strain, truncated at order 2, 3 or 4:
// P = X K0 (L + c3 L^2 + c4 L^3), X = V0/V. The strain is f = ln(V0/V)/3,
// positive under compression, and F = P (V/V0) / (3 f) is then the quadratic
// K0 (1 + g f + h f^2) exactly.
#pragma once

#include "eos/reference.h"

namespace velkor {

// The pressure and, where asked, its partials, ln(V0/V) formed once for the
// two. With K'' refined the fourth-order terms are differentiated too; dP/dK''
// is always the fourth-order one.
PressureAndPartials naturalStrain(double v, const Reference& r, int order, Derivatives d);

// K'' that the truncation at order 3 implies: -(1 + (K'-2) + (K'-2)^2) / K0.
double naturalStrainImpliedKpp(double kp, double k0);

// f = -ln(x)/3 from the compression x = V/V0.
double naturalStrainStrain(double x);
// F = P / 3 / f exp(-3f), that is P x / (3 f).
double naturalStrainNormalizedPressure(double f, double p);
double naturalStrainNormalizedPressureModel(double f, const Reference& r, int order);

}  // namespace velkor
