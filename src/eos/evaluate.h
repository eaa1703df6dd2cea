// The EoS operations on plain values (EosModel, Isotherm) behind the run-state
// operations of eos.h. Each dispatches on the family with one switch; the
// run-state forms build the values and call these, and the numeric
// differentiation with respect to parameters works on copies of them.
#pragma once

#include <array>

#include "eos/reference.h"

namespace velkor {

double pressureOn(const Isotherm& e, double v);
double volumeOn(const Isotherm& e, double p);
double bulkModulusOn(const Isotherm& e, double v);
double bulkModulusPrimeOn(const Isotherm& e, double v);
double bulkModulusSecondOn(const Isotherm& e, double v);
std::array<double, kParamCount> pressureDerivatives(const EosModel& m, double v, double t);

}  // namespace velkor
