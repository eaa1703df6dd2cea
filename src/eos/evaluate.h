// The EoS operations along one isotherm, behind the functions of velkor/eos.h:
// each looks its family up once in the family table (eos/family.h) and uses
// the family's closed form where it has one, the general method otherwise.
#pragma once

#include "eos/reference.h"

namespace velkor {

double pressureOn(const Isotherm& e, double v);
double volumeOn(const Isotherm& e, double p);
double bulkModulusOn(const Isotherm& e, double v);
double bulkModulusPrimeOn(const Isotherm& e, double v);
double bulkModulusSecondOn(const Isotherm& e, double v);

}  // namespace velkor
