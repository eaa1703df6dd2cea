// The Vinet EoS, P = 3 K0 (1 - x) / x^2 exp((3/2)(K' - 1)(1 - x)) with
// x = (V/V0)^(1/3): one form for every order, K'' never used. Its strain is x
// itself and its normalized pressure the logarithm of H = P x^2 / (3 (1 - x)),
// which is linear in x.
#pragma once

#include "eos/reference.h"

namespace velkor {

// The pressure and, where asked, its partials, x and the exponential formed
// once for the two.
PressureAndPartials vinet(double v, const Reference& r, Derivatives d);

// f = x^(1/3) from the compression x = V/V0.
double vinetStrain(double x);
// F = ln(P f^2 / (3 (1 - f))).
double vinetNormalizedPressure(double f, double p);
// F = ln K0 + (3/2)(K' - 1)(1 - f).
double vinetNormalizedPressureModel(double f, const Reference& r);

}  // namespace velkor
