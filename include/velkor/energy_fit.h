// Weighted least squares of an E(V) form (velkor/energy.h) against energies
// computed at a few volumes: V0, K0, K' (and K'') from E-V data, by the same
// refinement as a P-V fit (velkor/fit.h) with the energy at V as the
// observation in place of the pressure at V and T.
//
// Contract: fitEnergy() is pure (the problem is read, never written, no state
// is kept), computes only, does bounded work (15 cycles of N evaluations) and
// never throws: a refinement that cannot go on stops, and the result says how
// (`end`, the FitEnd of a P-V fit, with the same rules and the same words,
// stopMessage of velkor/report.h).
//
// Units. Volumes in A^3 (per cell or per atom), energies in the problem's
// unit (eV, Ry, Ha, kJ/mol per cell or per atom, as the volumes), the start in
// the units of velkor/energy.h (K0 in that unit per A^3). The refinement
// itself works with K0 in GPa and K'' in 1/GPa: the conversion factor is
// inside the form (E depends on K0 through K0/c, c the GPa of one energy unit
// per A^3), so every table, ESD and matrix of the result is in GPa, and the
// EoS it leaves is an ordinary `Eos` of A^3 and GPa whose pressures
// (pressureAt), volumes, K, K' and propagated uncertainties (pressureSigma,
// derivedQuantityCovariance with `eosCovariance`) are those of a P-V fit in
// GPa. A linear change of scale of one parameter leaves Gauss-Newton's steps,
// ESD ratios and convergence as they are.
#pragma once

#include <array>
#include <span>
#include <string>

#include "velkor/energy.h"
#include "velkor/eos.h"
#include "velkor/fit.h"

namespace velkor {

struct EnergyFitProblem {
  std::span<const EnergyPoint> data;  // volumes (A^3) and energies (in `unit`); not copied
  EnergyUnit unit = EnergyUnit::kElectronVolt;
  // Family, order and starting E0, V0, K0, K', K'' in the units of
  // velkor/energy.h (K0 in `unit` per A^3, K'' in A^3 per `unit`); what a
  // truncation implies is set from the others (withImpliedValues).
  // energyFitProblem gives it from the data.
  EnergyCurve start;
  std::array<bool, kEnergyParamCount> refine{};  // the parameters refined (EnergyParamIndex)
  // Weights 1 / sigma_E^2 from one sigma of E per point (in `unit`) when
  // sigmaInWeights, else unit weights: computed energies carry no sigma.
  bool sigmaInWeights = false;
  std::span<const double> sigmaE{};  // not copied; read only with sigmaInWeights
};

// The parameters an E-V fit of this family and order may refine: E0, V0, K0
// and, up to the order, K' and K''; none for a family or order outside the
// table.
std::array<bool, kEnergyParamCount> refinableEnergyParameters(EosFamily family, int order);

// The problem of fitting the form of `family` and `order` to `data`: every
// parameter of the form refined, unit weights, and the start from the data
// (energyStart, velkor/energy.h). `refusal` is energyStart's sentence when the
// data give no start: a volume or energy that is not a number, too few points
// or different volumes for the form, energies with no minimum, a minimum
// outside the volumes sampled; the problem's start is then not-a-number, which
// fitEnergy refuses (kInvalidProblem).
struct EnergyFitSetup {
  EnergyFitProblem problem;
  std::string refusal;  // empty when the data gave a start
};
EnergyFitSetup energyFitProblem(std::span<const EnergyPoint> data, EosFamily family, int order,
                                EnergyUnit unit = EnergyUnit::kElectronVolt);

// The result of an E-V fit: the refinement (velkor/fit.h) by EnergyParamIndex,
// E0 in the problem's unit, V0 in A^3, K0 in GPa, K' and K'' in 1/GPa, in
// every table, ESD and matrix, with
// - `data`: each point's model energy (calc), weight and residual E - calc;
//   the residual is formed with the energies counted from `energyOrigin` (the
//   lowest energy of the data), so it keeps the digits that the difference of
//   two total energies of some -1000 eV would lose; calc is that model energy
//   with energyOrigin added back;
// - `statistics` over the energies counted from energyOrigin: R_u and R_w
//   measure the residuals against the rise of the curve above its lowest
//   point (a total energy's zero is arbitrary); chi-squared, the sums and the
//   largest residual do not depend on it;
// - the ESD rules of a P-V fit: scaled by the weighted chi-squared when that
//   exceeds 1 and always with unit weights.
// After any stop `eos` and `e0` hold the parameters of the last completed
// cycle (the starting values when the stop came before), with no statistics
// and no matrices.
//
// A fit whose minimum moves outside the volumes sampled is not stopped for it
// (the cycles of Gauss-Newton may pass there, and a curve with its minimum
// beyond the data is still the least-squares curve): the result says so
// (`minimumSampled` false, and the words of sampledRangeNote), as V0 and K0
// are then an extrapolation of the curve.
struct EnergyFitResult : Refinement {
  // The EoS the fit leaves, V0 in A^3, K0 in GPa, K'' in 1/GPa: pressures in
  // GPa; kppRefined as refined, isothermal (thermal off), volumes (not edges).
  Eos eos;
  double e0 = 0.0;  // E0 in the problem's unit
  EnergyUnit unit = EnergyUnit::kElectronVolt;
  double energyOrigin = 0.0;  // the lowest energy of the data, from which the refinement counts E
  // The covariance of eos's parameters by ParamIndex (V0, K0, K', K'' in
  // A^3, GPa, 1, 1/GPa; zero elsewhere), the matrix that pressureSigma and
  // derivedQuantityCovariance (velkor/eos.h) propagate; completed fits only.
  Matrix7 eosCovariance{};
  double volumeLow = 0.0;   // the smallest volume sampled
  double volumeHigh = 0.0;  // the largest
  bool minimumSampled = false;  // completed fits: volumeLow <= V0 <= volumeHigh
};

// Gauss-Newton cycles of the refinement of velkor/fit.h, at most 15, over the
// E(V) form and its analytic derivatives (energyWithDerivatives); the
// refinement has converged when the sum of |shift / ESD| falls below
// kConvergenceLimit. The stops: kTooFewData (N not greater than the number of
// refined parameters), kSigmaError (a sigma E below 1e-9, `sigmaDatum` the
// point), kCholeskiError, kDiverged (V0 or K0 not positive or a parameter not
// finite after a cycle's shifts), kInvalidProblem (energyProblemFault).
// A request to stop (`cancel`, velkor/fit.h) ends it as kCancelled.
EnergyFitResult fitEnergy(const EnergyFitProblem& problem, const ParallelFor& parallel = nullptr,
                          const CancelFlag* cancel = nullptr);

// Why fitEnergy would end the problem as kInvalidProblem, in a few words, or
// nullptr when it can be fitted: a family or order outside the table, a
// refined parameter the form does not have, an energy unit outside
// kEnergyUnits, sigmas asked for without one per point, or a start that is not
// a minimum (V0 and K0 positive numbers, E0, K' and K'' numbers).
const char* energyProblemFault(const EnergyFitProblem& problem);

// The parameters with a row in the tables of an E-V fit of this EoS: E0 and
// the parameters shownParameters gives its isothermal EoS (velkor/fit.h), by
// EnergyParamIndex.
std::array<bool, kParamCount> shownEnergyParameters(const Eos& eos);

// The curve the fit leaves in the units of velkor/energy.h (E0 and K0 in the
// problem's unit, per A^3), for energyAt and the measures of two curves (which
// take eV).
EnergyCurve energyCurveOf(const EnergyFitResult& result);
// The curve of an EoS in A^3 and GPa (as a fit leaves it, or as a P-V fit or a
// publication gives it) with E0 in `unit`, in the units of velkor/energy.h for
// that unit (K0 in `unit` per A^3, K'' in A^3 per `unit`): the K0 and K'' of the
// EoS converted by bulkModulusFromGpa and bulkModulusToGpa. A curve in eV, for
// deltaGauge and epsilonMeasure, is energyCurveOf(eos, energyToEv(e0, unit),
// kElectronVolt); energyCurveOf(result) is energyCurveOf(result.eos,
// result.e0, result.unit).
EnergyCurve energyCurveOf(const Eos& eos, double e0, EnergyUnit unit);
// The other way: the EoS of a curve in the units of velkor/energy.h for `unit`
// in A^3 and GPa (K0 by bulkModulusToGpa, K'' by bulkModulusFromGpa), as a
// fit starting from that curve works with it.
Eos energyEosInGpa(const EnergyCurve& curve, EnergyUnit unit);

// The standard deviation of the fitted E(V) at the volume v, propagated from
// the covariance of the refined parameters (the result's, by the rule it was
// formed with): sqrt(sum over i, then j, of (g_i C_ij) g_j), g the
// derivatives of E at v with respect to the refined parameters in the units of
// the result (K0 in GPa, K'' in 1/GPa), the derivatives of the refinement's
// observation. In the problem's energy unit; not-a-number for a fit that did
// not complete.
double energySigmaAt(const EnergyFitResult& result, double v);

// The result with its ESDs, covariance and correlation formed by another rule
// of scaling (velkor/fit.h, withEsdScaling of a P-V fit: the same rules and
// the same arithmetic) and eosCovariance spread again from that covariance;
// the console's rule, and a result that did not complete, are returned as they
// are. With unit weights (computed energies) the console's rule is kAlways.
EnergyFitResult withEsdScaling(const EnergyFitResult& result, EsdScaling rule);

// The words of a completed fit whose minimum lies outside the volumes sampled
// ("the minimum of the fitted curve lies at V0 = 15.2, outside the volumes
// sampled (15.49 to 17.47): V0, K0 and the rest are an extrapolation of the
// curve beyond the data"); empty otherwise.
std::string sampledRangeNote(const EnergyFitResult& result);

}  // namespace velkor
