// The EoS operations along one isotherm, behind the functions of velkor/eos.h:
// each looks its family up once in the family table (eos/family.h) and uses
// the family's closed form where it has one, the general method otherwise.
#pragma once

#include <array>

#include "eos/reference.h"

namespace velkor {

double pressureOn(const Isotherm& e, double v);
double volumeOn(const Isotherm& e, double p);
double bulkModulusOn(const Isotherm& e, double v);
double bulkModulusPrimeOn(const Isotherm& e, double v);
double bulkModulusSecondOn(const Isotherm& e, double v);

// The derivatives of a quantity with respect to the seven parameters from its
// derivatives h with respect to V0(T), K0(T), K' and K'' (r the reference values
// at t): in thermal mode through the chain rule of V0(T) = V0 exp(alpha0 dT +
// alpha1 dT2 / 2) and K0(T) = K0 + dK/dT dT, else the four as they are.
std::array<double, kParamCount> chainRule(const Eos& eos, const Reference& r, const Partials& h, double t);

}  // namespace velkor
