// The Gauss-Newton cycle that every fit of the engine runs, whatever it
// observes: a model says what it observes of each datum (the pressure at V, T
// of a P-V fit; the energy at V of an E-V fit), and this one loop refines its
// parameters. Each cycle evaluates every datum with the parameters of the
// cycle's start, accumulates the weighted normal equations in the order of the
// data, inverts the normal matrix with CHOLESKI, applies the shifts and the
// model's implied-value rule, scales the ESDs, tests for divergence and for
// convergence; after the last cycle it forms the statistics, the matrices and
// the residuals. Every rule of a refinement is here once, so a P-V fit and an
// E-V fit share all of them.
//
// A model M offers (all of it pure, every call with the same answer):
//   std::size_t count() const               the number of data
//   double observed(std::size_t k) const    the observation of datum k
//   double sigma(std::size_t k) const       the sigma of a weight 1/sigma^2 fixed in cycle 1
//   bool unitWeights() const                no sigma in the weights
//   bool followsParameters() const          weights 1/variance from each cycle's evaluation
//   M::Cycle at(const ParameterValues&)     what a cycle evaluates with, whose
//       M::Evaluation observe(std::size_t k) const
//     gives the model's value of datum k (calc()), its derivatives
//     (derivatives()[i]) and, for weights that follow the parameters, its
//     effective variance (variance); Observation below is such an evaluation,
//     and a model may hold its evaluation in a form of its own (the pressure
//     model keeps the pressure and derivatives as eos.h returns them)
//   ParameterValues implied(const ParameterValues&) const
//                                           the values after the shifts with what
//                                           the refined ones fix (a truncation's K'')
//   bool diverged(const ParameterValues&) const
//                                           the values have left the model's space
// The parameters are indexed as the model indexes them (at most seven).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/choleski.h"
#include "velkor/fit.h"

namespace velkor {

// The values of a model's parameters, by its own index.
using ParameterValues = std::array<double, kParamCount>;

// What a model says of one datum in one cycle. Each is a function of the
// datum and the parameters alone, so the data may be evaluated in any order, at
// once on several threads.
struct Observation {
  double value = 0.0;          // the model's value of the observed quantity
  ParameterValues partials{};  // its derivatives with respect to the parameters
  double variance = 0.0;       // the effective variance, where the weights follow the parameters

  double calc() const { return value; }
  const ParameterValues& derivatives() const { return partials; }
};

namespace refinement {

// Weights from a sigma alone must rest on a sigma at least this large; an
// effective variance at least this large.
inline constexpr double kMinSigma = 1e-9;
inline constexpr double kMinVariance = 1e-18;

// Why a cycle's accumulation stopped, if it did.
struct DatumStop {
  int datum = 0;  // from 1; 0 when every datum was taken
  bool sigmaOnly = false;  // the weight was 1/sigma^2 of the observation alone
};

// The weighted normal equations A q = b of one cycle, built datum by datum.
struct NormalEquations {
  Matrix7 a{};
  std::array<double, kParamCount> b{};
};

// The evaluations of every datum of a cycle, handed to `parallel` when there is one.
template <class Cycle, class Evaluation>
void evaluateAll(const Cycle& cycle, const ParallelFor& parallel, std::vector<Evaluation>& evaluations) {
  const auto one = [&](std::size_t k) { evaluations[k] = cycle.observe(k); };
  if (parallel) {
    parallel(evaluations.size(), one);
  } else {
    for (std::size_t k = 0; k < evaluations.size(); ++k) one(k);
  }
}

// Model value, weight and normal-equation terms of every datum, in the order
// of the data, from the cycle's evaluations. Weights from a sigma alone (or
// unit weights) are fixed in cycle 1 and kept in `fits` for the later cycles;
// the first datum whose weight would rest on too small a sigma stops it.
template <class Model>
DatumStop accumulate(const Model& model, const std::vector<typename Model::Evaluation>& evaluations,
                     const Refinement& o, int cycle, std::vector<DatumFit>& fits, NormalEquations& eq) {
  const bool followsParameters = model.followsParameters();
  const int n = o.n;
  std::array<double, kParamCount> d{};
  const std::size_t count = model.count();
  for (std::size_t k = 0; k < count; ++k) {
    const typename Model::Evaluation& e = evaluations[k];
    DatumFit& fit = fits[k];
    fit.calc = e.calc();
    const int datum = static_cast<int>(k) + 1;
    if (followsParameters) {
      if (e.variance < kMinVariance) return {datum, false};
      fit.weight = 1.0 / e.variance;
    } else if (cycle == 1) {
      if (o.unitWeights) {
        fit.weight = 1.0;
      } else {
        const double sigma = model.sigma(k);
        if (sigma < kMinSigma) return {datum, true};
        fit.weight = 1.0 / (sigma * sigma);
      }
    }
    for (int m = 0; m < n; ++m) d[m] = e.derivatives()[o.packed[m]];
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
    const double weightedResidual = w * (model.observed(k) - fit.calc);
    for (int j = 0; j < n; ++j) eq.b[j] += weightedResidual * d[j];
  }
  return {};
}

// Weighted sum of squares with the model values of this cycle, i.e. of the
// parameters before this cycle's shifts.
template <class Model>
double weightedSumOfSquares(const Model& model, const std::vector<DatumFit>& fits) {
  double wss = 0.0;
  for (std::size_t k = 0; k < fits.size(); ++k) {
    const double diff = fits[k].calc - model.observed(k);
    wss += fits[k].weight * (diff * diff);
  }
  return wss;
}

// The statistics over the model values and weights of the last cycle.
template <class Model>
FitStatistics statisticsOf(const Model& model, const std::vector<DatumFit>& fits, int n) {
  FitStatistics st;
  double sumAbsDelta = 0.0;
  double sumAbsObserved = 0.0;
  double sumWeightedObserved = 0.0;
  for (std::size_t k = 0; k < fits.size(); ++k) {
    const double observed = model.observed(k);
    const DatumFit& fit = fits[k];
    const double d = observed - fit.calc;
    sumAbsDelta += std::fabs(d);
    sumAbsObserved += std::fabs(observed);
    st.sumSquares += d * d;
    st.weightedSumSquares += fit.weight * (d * d);
    sumWeightedObserved += fit.weight * (observed * observed);
    if (std::fabs(d) > std::fabs(st.maxDelta)) st.maxDelta = d;  // of equal maxima the first stays
  }
  const double freedom = static_cast<double>(static_cast<long>(fits.size()) - n);
  st.ru = 100.0 * sumAbsDelta / sumAbsObserved;
  st.rw = 100.0 * std::sqrt(st.weightedSumSquares / sumWeightedObserved);
  st.chiSquared = st.sumSquares / freedom;
  st.weightedChiSquared = st.weightedSumSquares / freedom;
  return st;
}

// The matrices of a completed refinement from the last cycle's inverse: the
// covariance and the correlations (fractions) of the refined parameters, in
// the order of `packed`.
void fillMatrices(Refinement& o);

}  // namespace refinement

// Refines the parameters `values` of `model` whose `o.refined` is set, from
// the values given, and records the refinement in `o` (whose `refined` and
// `shown` the caller has set): its end, every cycle's table, each datum's
// value, weight and residual, and for a completed refinement the statistics
// and matrices. On return `values` holds the parameters the refinement leaves:
// those of the final table, or after a stop those of the last completed cycle
// (the values given when it stopped in cycle 1 or before).
template <class Model>
void refine(const Model& model, const ParallelFor& parallel, ParameterValues& values, Refinement& o) {
  using namespace refinement;
  std::array<double, kParamCount> q{};
  for (int i = 0; i < kParamCount; ++i) {
    if (o.refined[i]) {
      o.packed[o.n] = i;
      q[o.n] = values[i];
      ++o.n;
    }
  }
  const int n = o.n;
  o.unitWeights = model.unitWeights();
  const long count = static_cast<long>(model.count());
  if (count <= n) {  // no degrees of freedom: chi-squared would divide by N - n <= 0
    o.end = FitEnd::kTooFewData;
    return;
  }

  o.data.assign(model.count(), DatumFit{});
  std::vector<typename Model::Evaluation> evaluations(model.count());
  o.end = FitEnd::kNotConverged;
  for (int cycle = 1; cycle <= kMaxCycles; ++cycle) {
    const ParameterValues beforeShifts = values;
    NormalEquations eq;
    evaluateAll(model.at(values), parallel, evaluations);
    if (const DatumStop stop = accumulate(model, evaluations, o, cycle, o.data, eq); stop.datum != 0) {
      o.end = FitEnd::kSigmaError;
      o.sigmaDatum = stop.datum;
      o.sigmaFromPressureOnly = stop.sigmaOnly;
      return;
    }
    o.choleski = CHOLESKI(eq.a, n);
    if (failed(o.choleski)) {
      o.end = FitEnd::kCholeskiError;
      return;
    }
    std::array<double, kParamCount> x{};
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) x[i] += eq.a[i][j] * eq.b[j];
    }
    for (int i = 0; i < n; ++i) q[i] += x[i];

    const double chiSquared = weightedSumOfSquares(model, o.data) / static_cast<double>(count - n);
    const bool rescaled = chiSquared > 1.0 || o.unitWeights;
    const double scale = rescaled ? chiSquared : 1.0;
    std::array<double, kParamCount> e{};
    for (int i = 0; i < n; ++i) e[i] = std::sqrt(scale * eq.a[i][i]);

    CycleTable& table = o.tables[cycle - 1];
    table.rescaled = rescaled;
    for (int i = 0; i < kParamCount; ++i) table.rows[i].before = values[i];
    double sumRatios = 0.0;
    for (int m = 0; m < n; ++m) {
      const int i = o.packed[m];
      values[i] = q[m];
      ParameterRow& row = table.rows[i];
      row.shift = x[m];
      row.esd = e[m];
      row.ratio = x[m] / e[m];
      sumRatios += std::fabs(row.ratio);
    }
    values = model.implied(values);
    for (int i = 0; i < kParamCount; ++i) table.rows[i].value = values[i];
    o.cycles = cycle;
    o.inverse = {n, eq.a};
    o.fitScale = scale;
    if (model.diverged(values)) {
      values = beforeShifts;  // what the implied-value rule fixed comes back with them
      o.end = FitEnd::kDiverged;
      o.inverse = {};  // a diverged cycle leaves no matrix
      o.fitScale = 1.0;
      return;
    }
    if (sumRatios < kConvergenceLimit) {
      o.end = FitEnd::kConverged;
      break;
    }
  }

  o.statistics = statisticsOf(model, o.data, n);
  fillMatrices(o);
  for (std::size_t k = 0; k < o.data.size(); ++k) o.data[k].residual = model.observed(k) - o.data[k].calc;
}

}  // namespace velkor
