// The energy of each family along its isotherm, E(V) - E0 = -(the integral from
// V0 to V of P dV'), P being the family's pressure exactly as src/eos evaluates
// it: the same variables, the same truncation of each order (at order 2 no
// K' term, so K' is 4 for Birch-Murnaghan and 2 for Natural Strain whatever
// the parameter holds; at order 3 no K'' term, which is the K'' the truncation
// implies). So P = -dE/dV holds identically. Each form is closed, derived in
// its file, and gives where asked its partials with respect to V0, K0, K' and
// K'' of the order's form (0 for a parameter the order does not have), the
// powers and exponentials formed once for both. Units: energies in pressure
// units times volume units (K0 in eV/A^3 and V in A^3 give eV).
#pragma once

#include "eos/reference.h"

namespace velkor {

// E - E0 at one volume and, where asked, dE/dV0, dE/dK0, dE/dK', dE/dK''
// (zero otherwise).
struct EnergyAndPartials {
  double energy;
  Partials partials;
};

EnergyAndPartials murnaghanEnergy(double v, const Reference& r, bool partials);
EnergyAndPartials birchMurnaghanEnergy(double v, const Reference& r, int order, bool partials);
EnergyAndPartials vinetEnergy(double v, const Reference& r, bool partials);
EnergyAndPartials naturalStrainEnergy(double v, const Reference& r, int order, bool partials);

}  // namespace velkor
