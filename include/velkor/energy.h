// VELKOR's energy-volume mathematics: the E(V) of every equation of state of
// velkor/eos.h, its derivatives with respect to the parameters, starting
// values from E-V data, energy units, and the measures that compare two E(V)
// curves of one crystal.
//
// What this is for
// ----------------
// Total energies E computed at a few volumes V (by a density-functional code,
// typically 7 to 11 volumes within 6 % of the minimum) are fitted with an E(V)
// to give V0, K0 and K'. Each family and order has one form here,
// E(V) = E0 - (the integral from V0 to V of P dV'), P being the isothermal
// pressure that pressureAt evaluates for that family and order, with the same
// truncation: at order 2 the K' of Birch-Murnaghan is 4 and that of Natural
// Strain 2 whatever the parameter holds, and at order 3 the K'' is the one the
// truncation implies. So P = -dE/dV holds identically, and a fitted curve is an
// `Eos` that every function of velkor/eos.h evaluates. The forms are closed
// and the derivatives analytic.
//
// Contract
// --------
// - Every function is pure: it reads its arguments only, prints nothing, keeps
//   no state, and may be called from any number of threads at once.
// - One consistent unit system: energies in one energy unit, volumes in one
//   volume unit (A^3 per cell or per atom, as the energies), K0 in energy per
//   volume and K'' in volume per energy (eV and A^3 give K0 in eV/A^3). The unit
//   functions below convert energies and moduli; the comparison measures take
//   eV and A^3.
// - Only the family, the order and V0, K0, K', K'' (params[kV0] to
//   params[kKpp]) of an `Eos` are read; the thermal model, tref and linear are
//   not (an E-V curve is one isotherm of volumes).
// - Nothing throws. A volume at or below 0, or parameters that make a form
//   undefined, give not-a-number (or an infinity). Starting values that the data
//   do not give come back with a refusal: one sentence that says why.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "velkor/eos.h"

namespace velkor {

// --- The E(V) forms ------------------------------------------------------

// One E(V) curve: an equation of state and the energy at its minimum, E(V0).
struct EnergyCurve {
  Eos eos;  // family, order and V0, K0, K', K''; nothing else is read
  double e0 = 0.0;
};

// The parameters of an E(V) curve, indexed 0 to 4 in this order.
enum EnergyParamIndex : int { kEnergyE0 = 0, kEnergyV0, kEnergyK0, kEnergyKp, kEnergyKpp, kEnergyParamCount };
using EnergyDerivatives = std::array<double, kEnergyParamCount>;

// E at the volume v.
double energyAt(const EnergyCurve& curve, double v);

// E and its derivatives with respect to E0, V0, K0, K', K'' at v, with the same
// digits as energyAt, the powers formed once for both. A parameter that the
// order's form does not have (K' at order 2, K'' at orders 2 and 3 and of
// Murnaghan and Vinet) has the derivative 0.
struct EnergyWithDerivatives {
  double energy;
  EnergyDerivatives derivatives;
};
EnergyWithDerivatives energyWithDerivatives(const EnergyCurve& curve, double v);

// --- Starting values from the data -------------------------------------------

struct EnergyPoint {
  double v, e;
};

// Starting values of the E(V) of `shape` (its family and order; the other
// fields are copied, its parameters replaced) from the points alone, with no
// typed start: the minimum of a least-squares polynomial p in x = V^(-2/3),
// a cubic, or a quadratic for the second-order Birch-Murnaghan form and where
// only three points are given (to a form of three parameters: E0, V0, K0). With
// x0 the minimum, V0 = x0^(-3/2), E0 = p(x0), K0 = (4/9) x0^2 p''(x0) / V0 and
// K' = 4 + (2/3) x0 p'''(x0) / p''(x0). The third-order Birch-Murnaghan E(V) is
// exactly a cubic in x, and that of order 2 exactly a quadratic, so for these
// two the start is already the least-squares fit (unweighted). K' of order 2
// is then the order's fixed value; K'' is the value a third-order truncation
// implies (0 for Murnaghan and Vinet), also for order 4.
// A refusal (the curve then holds not-a-number) says which of these it is:
// a volume or energy that is not a number (or a volume not positive); fewer
// points, or fewer different volumes, than the form has parameters; energies
// with no minimum (the polynomial has no point of zero slope and positive
// curvature); a minimum outside the volumes sampled.
struct EnergyStart {
  EnergyCurve curve;
  std::string refusal;  // empty when the values were found
};
EnergyStart energyStart(std::span<const EnergyPoint> points, const Eos& shape);

// --- Energy units ----------------------------------------------------------

// CODATA 2014 throughout, the adjustment that gives 1 eV/A^3 = 160.21766208 GPa.
// The elementary charge 1.6021766208e-19 C: 1 eV/A^3 is 1.6021766208e-19 J per
// 1e-30 m^3, 1.6021766208e11 Pa.
inline constexpr double kGpaPerEvPerCubicAngstrom = 160.21766208;
// The Rydberg energy, R_inf h c = 13.605693009 eV.
inline constexpr double kEvPerRydberg = 13.605693009;
// The Hartree energy, twice the Rydberg energy by definition: 27.211386018 eV,
// which CODATA 2014 gives to its digits as 27.21138602 eV.
inline constexpr double kEvPerHartree = 2.0 * kEvPerRydberg;
// e N_A / 1000, with N_A = 6.022140857e23 /mol: the energy of one electronvolt
// per formula unit (or per cell, or per atom) for a mole of them, in kJ/mol.
inline constexpr double kKjPerMolPerEv = 96.485332882498760256;

// The energy units of E-V data. kJ/mol is per mole of whatever the volumes
// belong to (formula units, cells or atoms): with volumes in A^3 per cell it
// is per mole of cells.
enum class EnergyUnit { kElectronVolt, kRydberg, kHartree, kKilojoulePerMole };
struct EnergyUnitName {
  EnergyUnit unit;
  std::string_view name;
};
inline constexpr std::array<EnergyUnitName, 4> kEnergyUnits{{{EnergyUnit::kElectronVolt, "eV"},
                                                            {EnergyUnit::kRydberg, "Ry"},
                                                            {EnergyUnit::kHartree, "Ha"},
                                                            {EnergyUnit::kKilojoulePerMole, "kJ/mol"}}};

// An energy in `unit` in eV, and back: one multiplication or division by the
// factor above.
double energyToEv(double e, EnergyUnit unit);
double energyFromEv(double ev, EnergyUnit unit);
// An energy from one unit to another, through eV (as it is to its own unit).
double convertEnergy(double e, EnergyUnit from, EnergyUnit to);
// A bulk modulus (or a pressure) in `unit` per A^3 in GPa, and back; K'' in
// A^3 per `unit` goes to 1/GPa by dividing by bulkModulusToGpa(1, unit).
double bulkModulusToGpa(double k, EnergyUnit unit);
double bulkModulusFromGpa(double gpa, EnergyUnit unit);

// --- Comparing two E(V) curves of one crystal ----------------------------

// The measures of code-verification studies, for two curves of the same crystal
// from two codes or two settings, each curve the E(V) fitted to one of them
// (third-order Birch-Murnaghan in those studies; any form here). Energies in eV
// and volumes in A^3 (K0 in eV/A^3). The integrals run over
// [0.94, 1.06] x (V0a + V0b)/2, each curve shifted to its own minimum
// (E0 = 0), by a 12-point Gauss-Legendre rule, exact to rounding for these
// integrands (see energy_comparison.cpp).

// Delta = sqrt(integral of (Ea - Eb)^2 dV / (V2 - V1)), in meV (per atom when
// the energies and volumes are per atom). K. Lejaeghere et al., Reproducibility
// in density functional theory calculations of solids, Science 351, aad3000
// (2016).
double deltaGauge(const EnergyCurve& a, const EnergyCurve& b);

// epsilon = sqrt(integral of (Ea - Eb)^2 dV /
// sqrt(integral of (Ea - <Ea>)^2 dV x integral of (Eb - <Eb>)^2 dV)), <E> the
// mean of E over the interval: the difference relative to the variation of the
// curves over the interval, dimensionless. E. Bosoni et al., How to verify the
// precision of density-functional-theory implementations via reproducible and
// universal workflows, Nature Reviews Physics 6, 45-58 (2024).
double epsilonMeasure(const EnergyCurve& a, const EnergyCurve& b);

// nu = 100 sqrt(sum over Y = V0, K0, K' of [w_Y (Ya - Yb) / ((Ya + Yb)/2)]^2)
// with the weights w = 1, 1/20, 1/400: the relative differences of the fitted
// parameters, dimensionless (any units). Bosoni et al. (2024), as above.
double nuMeasure(const EnergyCurve& a, const EnergyCurve& b);

}  // namespace velkor
