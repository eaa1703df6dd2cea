// Energies between eV and the other units of E-V data, and moduli to GPa.
#include "velkor/energy.h"

namespace velkor {

namespace {

// The unit's size in eV is a factor for Ry and Ha; for kJ/mol the factor is
// the size of an eV in kJ/mol, so the two directions swap.
struct Factor {
  double value;
  bool evInUnit;  // value is 1 eV in the unit (kJ/mol), else 1 unit in eV
};

Factor factorOf(EnergyUnit unit) {
  switch (unit) {
    case EnergyUnit::kRydberg:
      return {kEvPerRydberg, false};
    case EnergyUnit::kHartree:
      return {kEvPerHartree, false};
    case EnergyUnit::kKilojoulePerMole:
      return {kKjPerMolPerEv, true};
    case EnergyUnit::kElectronVolt:
      break;
  }
  return {1.0, false};
}

}  // namespace

double energyToEv(double e, EnergyUnit unit) {
  const Factor f = factorOf(unit);
  return f.evInUnit ? e / f.value : e * f.value;
}

double energyFromEv(double ev, EnergyUnit unit) {
  const Factor f = factorOf(unit);
  return f.evInUnit ? ev * f.value : ev / f.value;
}

double convertEnergy(double e, EnergyUnit from, EnergyUnit to) {
  return from == to ? e : energyFromEv(energyToEv(e, from), to);
}

double bulkModulusToGpa(double k, EnergyUnit unit) { return energyToEv(k, unit) * kGpaPerEvPerCubicAngstrom; }

double bulkModulusFromGpa(double gpa, EnergyUnit unit) { return energyFromEv(gpa / kGpaPerEvPerCubicAngstrom, unit); }

}  // namespace velkor
