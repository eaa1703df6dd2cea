// Weighted non-linear least squares of an equation of state against P-V(-T)
// data: the refinement engine of the console program's FIT, from a problem to
// a result that holds everything FIT reports and the later commands use.
//
// Contract: fit() is pure (the problem is read, never written, no state is
// kept), computes only (velkor/report.h writes a result as the console does),
// does bounded work (15 cycles of N evaluations, no volume searches) and never
// throws: a refinement that cannot go on stops, and the result says how
// (`end`). Units as in velkor/eos.h.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "velkor/data.h"
#include "velkor/eos.h"

namespace velkor {

inline constexpr int kMaxCycles = 15;
// The fit has converged when the sum of |shift/ESD| over the refined parameters is below this.
inline constexpr double kConvergenceLimit = 0.00001;

struct FitProblem {
  std::span<const DataPoint> data;  // not copied: must outlive the call
  // Family, order, starting parameters (raw units, implied values of a truncated
  // series applied, see withImpliedValues), thermal model and cell-edge flag.
  // kppRefined is taken from refine[kKpp].
  Eos start;
  std::array<bool, kParamCount> refine{};      // the parameters refined
  std::array<bool, 3> sigmaInWeights{};        // sigma P, T, V used in the weights (SigmaIndex)
};

// How a refinement ended. After any stop (every end but the first two), the
// result's `eos` holds the parameters of the last completed cycle (the
// starting values when the stop came in cycle 1 or before), and there are no
// statistics and no matrices (covariance and correlation empty). Values that are not finite (or
// volumes at or below 0) are not refused: they make pressures that are not
// numbers, and the refinement stops (usually kCholeskiError or kDiverged).
enum class FitEnd {
  kConverged,
  kNotConverged,  // fifteen cycles without convergence; reported like a converged fit
  // A weight would rest on a sigma (or effective variance) too small:
  // `sigmaDatum` names the datum (from 1).
  kSigmaError,
  kCholeskiError,  // the normal matrix is not positive definite (`choleski`)
  kTooFewData,     // N not greater than the number of refined parameters; before cycle 1
  // After a cycle's shifts V0 or K0 is not positive or a parameter is not
  // finite; the cycle's table is kept.
  kDiverged,
  // The problem is outside what the engine defines (problemFault): a family
  // outside the table, an order the family does not have, or a refined
  // parameter the EoS does not have (refinableParameters); nothing was computed.
  kInvalidProblem,
  // The caller asked the call to stop (a CancelFlag set while it ran): the
  // result holds nothing else to use, and a door discards it.
  kCancelled,
};

// The one name of each end, as every door shows it: "converged", "not
// converged", "sigma error", "CHOLESKI error", "too few data", "diverged",
// "invalid problem", "cancelled".
std::string_view fitEndName(FitEnd end);

// How the Choleski inversion of the normal matrix ended.
enum class CholeskiStatus {
  kInverted,            // the block now holds the full symmetric inverse
  kNegativeSquareRoot,  // a pivot of row 2 or later was not positive (or not a number)
  kZeroDiagonal,        // a diagonal element was exactly 0.0
};

// One parameter row of a cycle, raw units. Parameters not refined have shift,
// ESD and ratio 0.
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

// What the fit makes of each datum, with the parameters of the last cycle's
// start (those its shifts were computed from).
struct DatumFit {
  double calc = 0.0;      // the model's value of the observation: the pressure (of an E-V fit the energy)
  double weight = 0.0;    // weight in the sums
  double residual = 0.0;  // the observation less calc: P_obs - calc
};

// A symmetric matrix over the refined parameters of a fit: row and column k
// belong to parameter packed[k] of the result, k < n. Where a fit has no such
// matrix it is empty (n 0).
struct RefinedMatrix {
  int n = 0;
  Matrix7 block{};  // the n x n matrix in the leading rows and columns, zeros beyond
  double operator()(int i, int j) const { return block[i][j]; }
  double& operator()(int i, int j) { return block[i][j]; }
  bool operator==(const RefinedMatrix&) const = default;
};

// The statistics of a completed fit over the data of the last cycle (d the
// residuals, obs the observations: the pressures, of an E-V fit the energies).
struct FitStatistics {
  double ru = 0.0;                  // 100 sum|d| / sum|obs|, per cent
  double rw = 0.0;                  // 100 sqrt(sum w d^2 / sum w obs^2), per cent
  double chiSquared = 0.0;          // sum d^2 / (N - n)
  double weightedChiSquared = 0.0;  // sum w d^2 / (N - n)
  double sumSquares = 0.0;          // sum d^2
  double weightedSumSquares = 0.0;  // sum w d^2
  double maxDelta = 0.0;            // the d of largest magnitude, the first of equals
};

// What every refinement of the engine records, whatever it observes: the
// pressures of a P-V fit (FitResult below) or the energies of an E-V fit
// (velkor/energy_fit.h). Its parameters are those of the fit's model, indexed
// as the model indexes them (ParamIndex for a P-V fit, EnergyParamIndex for an
// E-V fit), at most seven: `refined`, `shown` and the rows of each table
// follow that index, `packed` names the refined ones in it, and the matrices
// are over the refined parameters in the order of `packed`.
struct Refinement {
  FitEnd end = FitEnd::kInvalidProblem;
  std::array<bool, kParamCount> refined{};  // as the problem asked
  // Parameters with a row in the tables: the refinable ones and, of a truncated
  // series, the first parameter its order implies.
  std::array<bool, kParamCount> shown{};
  int n = 0;                              // number of refined parameters
  std::array<int, kParamCount> packed{};  // parameter index of each refined position, in order
  bool unitWeights = false;               // no sigma in the weights
  int cycles = 0;                         // cycles with a table (a diverged one included)
  std::array<CycleTable, kMaxCycles> tables{};
  std::vector<DatumFit> data;             // of the last cycle; empty when stopped before one
  // Completed fits only: the statistics, and the scale and matrices of the
  // last cycle over the refined parameters (in the order of `packed`, raw
  // units; fullCovariance spreads the covariance over all seven).
  FitStatistics statistics;
  double fitScale = 1.0;  // the ESD scale factor s of the last cycle
  // The inverse A^-1 of the normal matrix, unscaled. The console's per-cent
  // correlations are formed from it (100 A^-1_ij / sqrt(A^-1_ii) / sqrt(A^-1_jj)),
  // so that their digits are those of the matrix the refinement inverted.
  RefinedMatrix inverse;
  RefinedMatrix covariance;   // s A^-1, the variance-covariance matrix
  RefinedMatrix correlation;  // A^-1_ij / sqrt(A^-1_ii) / sqrt(A^-1_jj), a fraction
  // Stops only:
  const char* fault = nullptr;         // kInvalidProblem: what is wrong (problemFault)
  int sigmaDatum = 0;                  // kSigmaError: the datum, from 1
  // kSigmaError: the weight was 1 / sigma^2 of the observation alone, fixed in
  // cycle 1 (sigma P; sigma E of an E-V fit), not an effective variance.
  bool sigmaFromPressureOnly = false;
  CholeskiStatus choleski = CholeskiStatus::kInverted;

  bool completed() const { return end == FitEnd::kConverged || end == FitEnd::kNotConverged; }
  const CycleTable& last() const { return tables[cycles - 1]; }
};

struct FitResult : Refinement {
  // The EoS the fit leaves: the refined parameters of the final table (for a
  // cell-edge fit V0 is the cube of the edge that table shows), or after a stop
  // those of the last completed cycle; kppRefined as refined.
  Eos eos;
};

// A way to run independent work at once: calls task(i) for every i in
// [0, count), in any order and on any threads, and returns when every call has
// returned. The engine hands it only evaluations of single data (the model's
// pressure or energy, its derivatives, the effective variance), each written to
// a place of its own, and forms every sum from them afterwards in the order of
// the data: the result is the same to the last bit with any ParallelFor, or
// without one.
using ParallelFor = std::function<void(std::size_t count, const std::function<void(std::size_t)>& task)>;

// A request to stop a long call, which another thread sets while the call
// runs (a door that waits for the call and sees Ctrl-C). The engine reads it
// before every cycle of a fit and between chunks of a cycle's evaluations (a
// few thousand data), and a comparison or a batch before each of its fits, so
// a call ends within a chunk's work of the request; a fit that sees it ends
// as FitEnd::kCancelled. Reading it is all the engine does with it: a call
// given none (nullptr), or one never set, gives the same result to the last
// bit as before.
using CancelFlag = std::atomic<bool>;

// Gauss-Newton cycles, at most 15. Each cycle evaluates the model pressure and
// the analytic derivatives of every datum, accumulates the normal equations
// A q = b (A = sum w d d', b = sum w (P_obs - P_calc) d), inverts A by Choleski
// decomposition and applies the shifts q to the refined parameters. Weights:
// 1 / sigma_P^2 from sigma P alone (fixed in cycle 1), or the effective variance
// sigma_P^2 + (P(V + sigma_V) - P(V))^2 + (P(V, T + sigma_T) - P(V, T))^2 of the
// sigmas chosen (recomputed every cycle, so such weights follow the
// parameters), or unit weights. ESDs are sqrt(s A^-1_ii) with s the weighted
// chi-squared of the cycle when that exceeds 1 or with unit weights, else 1
// (the cycle's `rescaled`). The refinement has converged when the sum of
// |shift / ESD| falls below kConvergenceLimit.
FitResult fit(const FitProblem& problem, const ParallelFor& parallel = nullptr, const CancelFlag* cancel = nullptr);

// The variance-covariance matrix over all seven parameters (raw units) that the
// evaluations of velkor/eos.h take: the result's covariance, each element in
// the row and column of its parameters, zeros in those of the fixed ones (all
// zero for a fit that did not complete).
Matrix7 fullCovariance(const FitResult& result);

// The rules by which the ESDs and the covariance of a completed fit are scaled
// from the inverse normal matrix A^-1 of the last cycle (chi2w the weighted
// chi-squared of the fit, sum w d^2 / (N - n)).
enum class EsdScaling {
  kConsole,  // the engine's: by chi2w when it exceeds 1 or the weights are unit weights, else by 1
  kAlways,   // always by chi2w: the sigmas give the weights' ratios, the scatter their size
  kNever,    // never: the sigmas are taken at face value (A^-1 itself)
};
// The scale s of a rule (for kConsole the result's fitScale).
double esdScale(const Refinement& result, EsdScaling rule);
// The result with the ESDs and ratios of its final table, `rescaled`, its
// fitScale, covariance and correlation formed with the rule's scale, each as
// the cycle forms it (ESD sqrt(s A^-1_ii)); the console's rule, and a result
// that did not complete, are returned as they are.
FitResult withEsdScaling(const FitResult& result, EsdScaling rule);

// Akaike's and Schwarz's information criteria of a completed fit in the form
// lmfit gives them, on the weighted sum of squares S = sum w d^2 of N data and
// n refined parameters: AIC = N ln(S / N) + 2 n, BIC = N ln(S / N) + ln(N) n
// (the unknown-variance likelihood without its constant). Not-a-number for a
// fit that did not complete. (The comparison's AICc, velkor/compare.h, adds
// the small-sample term and its own rule for known sigmas.)
struct InformationCriteria {
  double aic, bic;
};
InformationCriteria informationCriteria(const Refinement& result);

// Why fit() would end the problem as kInvalidProblem, in a few words, or
// nullptr when the engine defines it.
const char* problemFault(const FitProblem& problem);

// The parameters with a row in the fit's tables for this EoS: the refinable
// ones and, of a truncated series, the first parameter its order implies.
std::array<bool, kParamCount> shownParameters(const Eos& eos);

}  // namespace velkor
