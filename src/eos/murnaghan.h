// The Murnaghan EoS, P = (K0/K') (X^K' - 1) with X = V0/V: K grows linearly with
// pressure (K = K0 + K' P), so volume, bulk modulus and its derivatives all have
// closed forms. It has no finite strain and ignores the order and K''.
#pragma once

#include "eos/reference.h"

namespace velkor {

// P = (K0/K') ((V0/V)^K' - 1), and where asked its partials (K'' plays no part).
PressureAndPartials murnaghan(double v, const Reference& r, Derivatives d);
// V = V0 (K' P / K0 + 1)^(-1/K').
double murnaghanVolume(double p, const Reference& r);
// K = P(V) K' + K0.
double murnaghanBulkModulus(double v, const Reference& r);

}  // namespace velkor
