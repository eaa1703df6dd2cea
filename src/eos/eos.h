// The EoS operations: pure functions of their arguments and of the current
// parameters, family, order and mode flags of the run state. They never print or
// prompt. Only applyImpliedKpp writes to the run state; derivedQuantityCovariance
// perturbs V0, K0 and K' on a private copy, so the parameters stay bit for bit.
// Every volume argument and result is a volume (in linear mode the cube of the
// cell edge); a temperature argument is read only in thermal mode. Undefined
// results (NaN, infinity) pass through silently. The internals work on plain
// values (eos/reference.h, eos/evaluate.h), one unit per family.
#pragma once

#include <array>

#include "eos/units.h"
#include "state/run_state.h"

namespace velkor {

// The state of the EoS at one pressure: volume, bulk modulus K and its pressure
// derivatives K' and K''.
struct PressureState {
  double v, k, kp, kpp;
};


double volumeZeroAt(const RunState& s, double t);
double pressureAt(const RunState& s, double v, double t);
void applyImpliedKpp(RunState& s);

// The volume at pressure p; not-a-number where the EoS reaches no such pressure
// (the search gives up), V0(T) at p = 0.
double volumeAt(const RunState& s, double p, double t);

// Bounds the volume searches of one answer to `evaluations` pressure
// evaluations in all, for as long as the object lives.
class WorkBound {
 public:
  WorkBound(const RunState& s, long evaluations) : work_(s.searchWork) { work_.left = evaluations; }
  ~WorkBound() { work_.left = -1; }
  WorkBound(const WorkBound&) = delete;
  WorkBound& operator=(const WorkBound&) = delete;

 private:
  SearchWork& work_;
};

// The bound of one answer of VDP, PVCAL and FFCAL: above what a realistic EoS
// needs (an integral of 16 refinements of searches of 100 steps each takes 6.6
// million evaluations, a table of 1001 rows with uncertainties 1.9 million),
// about a second of searching on a present machine.
inline constexpr long kAnswerEvaluations = 1L << 24;

double bulkModulusAt(const RunState& s, double v, double t);
double bulkModulusPrimeAt(const RunState& s, double v, double t);
double bulkModulusSecondAt(const RunState& s, double v, double t);
PressureState stateAtPressure(const RunState& s, double p, double t);

double strainFromCompression(int family, double x);
double normalizedPressure(int family, double f, double p);
double normalizedPressureModel(const RunState& s, double f);
// linearVolumeConvert and the display units: eos/units.h.

// dP/d(parameter) for the seven parameters at (V, T), analytic. The refined flag
// of K'' (not eosOrder) switches the fourth-order terms on; the thermal entries
// are 0 with thermal mode off.
std::array<double, kParamCount> pressureDerivatives(const RunState& s, double v, double t);
// pressureAt and pressureDerivatives at one (V, T) together, with the same
// digits, the work the two share done once: what a least-squares cycle needs of
// each datum.
struct PressureWithDerivatives {
  double pressure;
  std::array<double, kParamCount> derivatives;
};
PressureWithDerivatives pressureWithDerivatives(const RunState& s, double v, double t);

// sigma(P) at (V, T) from covariance; meaningful only while covarianceValid is 1.
double pressureSigma(const RunState& s, double v, double t);
// Rows/columns 0..2 hold the var-covar of V, K, K' at pressure p; the rest is zero.
Matrix7 derivedQuantityCovariance(RunState& s, double p, double t);

}  // namespace velkor
