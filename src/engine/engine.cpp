// The refinement engine behind fit() (velkor/fit.h): weighted non-linear least
// squares of an EoS against data points, with the observed pressure as the
// observation. Each Gauss-Newton cycle evaluates the model pressure and the
// weight of every datum, accumulates the normal equations datum by datum from
// the analytic derivatives, inverts the normal matrix with CHOLESKI and
// applies the shifts. It reads its problem and returns its result; it keeps
// nothing and writes nowhere else.
#include <cmath>

#include "engine/choleski.h"
#include "engine/divergence.h"
#include "eos/family.h"
#include "eos/units.h"
#include "velkor/fit.h"

namespace velkor {

namespace {

// Weights from sigma P alone must rest on a sigma at least this large; an
// effective variance (with sigma V or sigma T) at least this large.
constexpr double kMinSigmaP = 1e-9;
constexpr double kMinVariance = 1e-18;

// Why a cycle's accumulation stopped, if it did.
struct DatumStop {
  int datum = 0;  // from 1; 0 when every datum was taken
  bool pressureOnly = false;
};

// The weighted normal equations A q = b of one cycle, built datum by datum.
struct NormalEquations {
  Matrix7 a{};
  std::array<double, kParamCount> b{};
};

// What the model says of one datum in one cycle: its pressure, the derivatives
// and, for weights that follow the parameters, the effective variance. Each is
// a function of the datum and the parameters alone, so the data may be
// evaluated in any order, at once on several threads.
struct Evaluation {
  PressureWithDerivatives model;
  double variance = 0.0;
};

// Weights that involve sigma V or sigma T follow the parameters: their
// effective variance carries those sigmas into pressure by a finite difference
// whose step is the sigma itself.
Evaluation evaluate(const FitProblem& problem, const Eos& eos, const DataPoint& p) {
  const bool useP = problem.sigmaInWeights[kSigP];
  const bool useT = problem.sigmaInWeights[kSigT];
  const bool useV = problem.sigmaInWeights[kSigV];
  Evaluation e{pressureWithDerivatives(eos, p.volume, p.temperature)};
  if (useT || useV) {
    const double pcalc = e.model.pressure;
    double variance = 0.0;
    if (useP) variance += p.sigmaP * p.sigmaP;
    if (useV) {
      const double dp = pressureAt(eos, p.volume + p.sigmaV, p.temperature) - pcalc;
      variance += dp * dp;
    }
    if (useT) {
      const double dp = pressureAt(eos, p.volume, p.temperature + p.sigmaT) - pcalc;
      variance += dp * dp;
    }
    e.variance = variance;
  }
  return e;
}

// The evaluations of every datum of a cycle, handed to `parallel` when there is one.
void evaluateAll(const FitProblem& problem, const Eos& eos, const ParallelFor& parallel,
                 std::vector<Evaluation>& evaluations) {
  const auto one = [&](std::size_t k) { evaluations[k] = evaluate(problem, eos, problem.data[k]); };
  if (parallel) {
    parallel(evaluations.size(), one);
  } else {
    for (std::size_t k = 0; k < evaluations.size(); ++k) one(k);
  }
}

// Model pressure, weight and normal-equation terms of every datum, in the
// order of the data, from the cycle's evaluations. Weights from sigma P alone
// (or unit weights) are fixed in cycle 1 and kept in `fits` for the later
// cycles; the first datum whose weight would rest on too small a sigma stops it.
DatumStop accumulate(const FitProblem& problem, const std::vector<Evaluation>& evaluations, const FitResult& o,
                     int cycle, std::vector<DatumFit>& fits, NormalEquations& eq) {
  const bool followsParameters = problem.sigmaInWeights[kSigT] || problem.sigmaInWeights[kSigV];
  const int n = o.n;
  std::array<double, kParamCount> d{};
  const std::size_t count = problem.data.size();
  for (std::size_t k = 0; k < count; ++k) {
    const DataPoint& p = problem.data[k];
    const Evaluation& e = evaluations[k];
    DatumFit& fit = fits[k];
    fit.pcalc = e.model.pressure;
    const int datum = static_cast<int>(k) + 1;
    if (followsParameters) {
      if (e.variance < kMinVariance) return {datum, false};
      fit.weight = 1.0 / e.variance;
    } else if (cycle == 1) {
      if (o.unitWeights) {
        fit.weight = 1.0;
      } else {
        if (p.sigmaP < kMinSigmaP) return {datum, true};
        fit.weight = 1.0 / (p.sigmaP * p.sigmaP);
      }
    }
    for (int m = 0; m < n; ++m) d[m] = e.model.derivatives[o.packed[m]];
    const double w = fit.weight;
    // The matrix is symmetric: d[j] d[i] w is d[i] d[j] w to the last bit, so
    // each product below the diagonal is formed once and stored on both sides.
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j <= i; ++j) {
        const double term = d[i] * d[j] * w;
        eq.a[i][j] += term;
        if (j != i) eq.a[j][i] += term;
      }
    }
    const double weightedResidual = w * (p.pressure - fit.pcalc);
    for (int j = 0; j < n; ++j) eq.b[j] += weightedResidual * d[j];
  }
  return {};
}

// Weighted sum of squares with the pcalc of this cycle, i.e. of the parameters
// before this cycle's shifts.
double weightedSumOfSquares(const FitProblem& problem, const std::vector<DatumFit>& fits) {
  double wss = 0.0;
  for (std::size_t k = 0; k < fits.size(); ++k) {
    const double diff = fits[k].pcalc - problem.data[k].pressure;
    wss += fits[k].weight * (diff * diff);
  }
  return wss;
}

// The statistics over the pcalc and weight of the last cycle.
FitStatistics statisticsOf(const FitProblem& problem, const std::vector<DatumFit>& fits, int n) {
  FitStatistics st;
  double sumAbsDelta = 0.0;
  double sumAbsPressure = 0.0;
  double sumWeightedPressure = 0.0;
  for (std::size_t k = 0; k < fits.size(); ++k) {
    const DataPoint& p = problem.data[k];
    const DatumFit& fit = fits[k];
    const double d = p.pressure - fit.pcalc;
    sumAbsDelta += std::fabs(d);
    sumAbsPressure += std::fabs(p.pressure);
    st.sumSquares += d * d;
    st.weightedSumSquares += fit.weight * (d * d);
    sumWeightedPressure += fit.weight * (p.pressure * p.pressure);
    if (std::fabs(d) > std::fabs(st.maxDelta)) st.maxDelta = d;  // of equal maxima the first stays
  }
  const double freedom = static_cast<double>(static_cast<long>(fits.size()) - n);
  st.ru = 100.0 * sumAbsDelta / sumAbsPressure;
  st.rw = 100.0 * std::sqrt(st.weightedSumSquares / sumWeightedPressure);
  st.chiSquared = st.sumSquares / freedom;
  st.weightedChiSquared = st.weightedSumSquares / freedom;
  return st;
}

// The matrices of a completed fit from the last cycle's inverse: the
// covariance and the correlations of the refined parameters.
void fillMatrices(FitResult& o) {
  const RefinedMatrix& a = o.inverse;
  o.covariance.n = o.correlation.n = o.n;
  for (int i = 0; i < o.n; ++i) {
    for (int j = 0; j < o.n; ++j) {
      o.covariance(i, j) = o.fitScale * a(i, j);
      o.correlation(i, j) = a(i, j) / std::sqrt(a(i, i)) / std::sqrt(a(j, j));
    }
  }
}

}  // namespace

std::array<bool, kParamCount> shownParameters(const Eos& eos) {
  std::array<bool, kParamCount> shown = refinableParameters(eos);
  // A truncated Birch-Murnaghan or Natural Strain EoS implies K' (order 2) or
  // K'' (orders 3, 4): the tables show it, held fixed.
  const std::optional<OrderParameters> used = parametersOfOrder(eos.family, eos.order);
  if (used && familyOf(eos.family).hasOrder) shown[used->listed - 1] = true;
  return shown;
}

std::string_view fitEndName(FitEnd end) {
  switch (end) {
    case FitEnd::kConverged: return "converged";
    case FitEnd::kNotConverged: return "not converged";
    case FitEnd::kSigmaError: return "sigma error";
    case FitEnd::kCholeskiError: return "CHOLESKI error";
    case FitEnd::kTooFewData: return "too few data";
    case FitEnd::kDiverged: return "diverged";
    case FitEnd::kInvalidProblem: break;
  }
  return "invalid problem";
}

const char* problemFault(const FitProblem& problem) {
  const Eos& e = problem.start;
  if (!familyOfCode(static_cast<long>(e.family))) return "the family code is not 1 to 4";
  if (!knownFamilyOrder(e.family, e.order)) return "the order is not one the family has";
  const std::array<bool, kParamCount> refinable = refinableParameters(e);
  for (int i = 0; i < kParamCount; ++i) {
    if (problem.refine[i] && !refinable[i]) return "a refined parameter is not one the EoS has";
  }
  // Values that are not finite are not refused: they give not-a-number
  // pressures, which end the refinement as its own stops do.
  return nullptr;
}

FitResult fit(const FitProblem& problem, const ParallelFor& parallel) {
  FitResult o;
  Eos eos = problem.start;
  eos.kppRefined = problem.refine[kKpp];
  o.eos = eos;
  o.refined = problem.refine;
  o.fault = problemFault(problem);
  if (o.fault != nullptr) return o;  // end stays kInvalidProblem
  o.shown = shownParameters(eos);
  std::array<double, kParamCount> q{};
  for (int i = 0; i < kParamCount; ++i) {
    if (problem.refine[i]) {
      o.packed[o.n] = i;
      q[o.n] = eos.params[i];
      ++o.n;
    }
  }
  const int n = o.n;
  const std::array<bool, 3>& sigmas = problem.sigmaInWeights;
  o.unitWeights = !sigmas[kSigP] && !sigmas[kSigT] && !sigmas[kSigV];
  const long count = static_cast<long>(problem.data.size());
  if (count <= n) {  // no degrees of freedom: chi-squared would divide by N - n <= 0
    o.end = FitEnd::kTooFewData;
    return o;
  }

  o.data.assign(problem.data.size(), DatumFit{});
  std::vector<Evaluation> evaluations(problem.data.size());
  o.end = FitEnd::kNotConverged;
  for (int cycle = 1; cycle <= kMaxCycles; ++cycle) {
    const EosParams beforeShifts = eos.params;
    NormalEquations eq;
    evaluateAll(problem, eos, parallel, evaluations);
    if (const DatumStop stop = accumulate(problem, evaluations, o, cycle, o.data, eq); stop.datum != 0) {
      o.end = FitEnd::kSigmaError;
      o.sigmaDatum = stop.datum;
      o.sigmaFromPressureOnly = stop.pressureOnly;
      o.eos = eos;
      return o;
    }
    o.choleski = CHOLESKI(eq.a, n);
    if (failed(o.choleski)) {
      o.end = FitEnd::kCholeskiError;
      o.eos = eos;
      return o;
    }
    std::array<double, kParamCount> x{};
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) x[i] += eq.a[i][j] * eq.b[j];
    }
    for (int i = 0; i < n; ++i) q[i] += x[i];

    const double chiSquared = weightedSumOfSquares(problem, o.data) / static_cast<double>(count - n);
    const bool rescaled = chiSquared > 1.0 || o.unitWeights;
    const double scale = rescaled ? chiSquared : 1.0;
    std::array<double, kParamCount> e{};
    for (int i = 0; i < n; ++i) e[i] = std::sqrt(scale * eq.a[i][i]);

    CycleTable& table = o.tables[cycle - 1];
    table.rescaled = rescaled;
    for (int i = 0; i < kParamCount; ++i) table.rows[i].before = eos.params[i];
    double sumRatios = 0.0;
    for (int m = 0; m < n; ++m) {
      const int i = o.packed[m];
      eos.params[i] = q[m];
      ParameterRow& row = table.rows[i];
      row.shift = x[m];
      row.esd = e[m];
      row.ratio = x[m] / e[m];
      sumRatios += std::fabs(row.ratio);
    }
    eos = withImpliedValues(eos);
    for (int i = 0; i < kParamCount; ++i) table.rows[i].value = eos.params[i];
    o.cycles = cycle;
    o.inverse = {n, eq.a};
    o.fitScale = scale;
    if (parametersDiverged(eos.params)) {
      eos.params = beforeShifts;  // K' and K'' of a truncated EoS come back with them
      o.end = FitEnd::kDiverged;
      o.eos = eos;
      o.inverse = {};  // a diverged cycle leaves no matrix
      o.fitScale = 1.0;
      return o;
    }
    if (sumRatios < kConvergenceLimit) {
      o.end = FitEnd::kConverged;
      break;
    }
  }

  // A cell-edge fit keeps the V0 whose edge the final table shows: the cube of that edge.
  if (eos.linear) eos.params[kV0] = volumeOfEdge(shownEdge(eos.params[kV0]));
  o.eos = eos;
  o.statistics = statisticsOf(problem, o.data, n);
  fillMatrices(o);
  for (std::size_t k = 0; k < o.data.size(); ++k) o.data[k].residual = problem.data[k].pressure - o.data[k].pcalc;
  return o;
}

Matrix7 fullCovariance(const FitResult& result) {
  Matrix7 c{};
  const RefinedMatrix& m = result.covariance;
  for (int i = 0; i < m.n; ++i) {
    for (int j = 0; j < m.n; ++j) c[result.packed[i]][result.packed[j]] = m(i, j);
  }
  return c;
}

}  // namespace velkor
