// The refinement engine: weighted non-linear least squares of the current EoS
// against the loaded data, with the observed pressure as the observation. Each
// Gauss-Newton cycle evaluates the model pressure and the weight of every datum,
// accumulates the normal equations datum by datum from the analytic derivatives,
// inverts the normal matrix with CHOLESKI and applies the shifts. The engine
// writes the refined parameters, the per-datum pcalc and weight, the implied
// parameter's shown flag and the covariance into the run state, and returns all
// that the report prints; it writes no text itself (report.h does).
#pragma once

#include <array>

#include "fit/choleski.h"
#include "state/run_state.h"

namespace velkor {

inline constexpr int kMaxCycles = 15;
// The fit has converged when the sum of |shift/ESD| over the refined parameters is below this.
inline constexpr double kConvergenceLimit = 0.00001;
// A shown ESD above this prints as TOO LARGE in the cycle tables.
inline constexpr double kTooLargeEsd = 100000.0;

// One parameter row of a cycle, in raw units, as the numerics have it (the
// report shows it in display units, fit/report_tables.h). Parameters not refined
// have shift, ESD and ratio 0.
struct ParameterRow {
  double value = 0.0;   // after the cycle's shift and the implied-value rule
  double shift = 0.0;
  double esd = 0.0;
  double ratio = 0.0;   // shift / ESD
  double before = 0.0;  // the value before the cycle's shift
};

struct CycleTable {
  std::array<ParameterRow, kParamCount> rows{};
  bool rescaled = false;  // ESDs scaled by the weighted chi-squared
};

enum class FitEnd {
  kConverged,
  kNotConverged,  // fifteen cycles without convergence; reported like a converged fit
  kSigmaError,    // a sigma or an effective variance too small: no report
  kCholeskiError,
  kTooFewData,    // N not greater than n: stopped before cycle 1
  kDiverged,      // V0 or K0 not positive or a parameter not finite after the last cycle's shifts
};

struct FitOutcome {
  FitEnd end = FitEnd::kConverged;
  int n = 0;                              // number of refined parameters
  std::array<int, kParamCount> packed{};  // parameter index of each refined position
  int cycles = 0;                         // cycles completed, each with its table
  std::array<CycleTable, kMaxCycles> tables{};
  Matrix7 inverse{};                      // inverse normal matrix of the last cycle, packed
  double fitScale = 1.0;                  // ESD scale factor of the last cycle
  bool unitWeights = false;
  int sigmaDatum = 0;                     // sigma error: number of the datum, from 1
  bool sigmaFromPressureOnly = false;     // sigma error from sigma P alone (cycle 1)
  CholeskiStatus choleski = CholeskiStatus::kInverted;

  bool completed() const { return end == FitEnd::kConverged || end == FitEnd::kNotConverged; }
  const CycleTable& last() const { return tables[cycles - 1]; }
};

// Runs the whole refinement on the run state's data with its fit settings
// (refined, shown, sigmaInWeights). After an error stop params hold the values
// of the last completed cycle (the starting values when it stops in cycle 1)
// and covariance is left as it was. A diverged cycle keeps its table (cycles
// counts it) but its parameters are set back to those before its shifts.
FitOutcome refineParameters(RunState& s);

// The fit statistics over the pcalc and weight of the last cycle.
struct FitStatistics {
  double ru = 0.0;                // 100 sum|d| / sum|Pobs|, per cent
  double rw = 0.0;                // 100 sqrt(sum w d^2 / sum w Pobs^2), per cent
  double chiSquared = 0.0;        // sum d^2 / (N - n)
  double weightedChiSquared = 0.0;  // sum w d^2 / (N - n)
  double sumSquares = 0.0;        // sum d^2
  double weightedSumSquares = 0.0;  // sum w d^2
  double maxDelta = 0.0;          // the d of largest magnitude, the first of equals
};
FitStatistics fitStatistics(const DataSet& data, int n);

}  // namespace velkor
