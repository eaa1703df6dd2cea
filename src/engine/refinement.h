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

#include <algorithm>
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

// A cycle evaluates its data and takes them into the sums in chunks of this
// many (a chunk handed to `parallel` at once when there is one), so that the
// evaluations of a cycle need room for one chunk, not for every datum, and a
// request to stop is seen between chunks. The sums are formed datum by datum
// in the order of the data whatever the chunks, so they do not change them.
inline constexpr std::size_t kChunk = 4096;
inline constexpr std::size_t kParallelChunk = 65536;

// The evaluations of the data [begin, begin + evaluations.size()) of a cycle,
// handed to `parallel` when there is one.
template <class Cycle, class Evaluation>
void evaluateChunk(const Cycle& cycle, const ParallelFor& parallel, std::size_t begin,
                   std::vector<Evaluation>& evaluations) {
  const auto one = [&](std::size_t k) { evaluations[k] = cycle.observe(begin + k); };
  if (parallel) {
    parallel(evaluations.size(), one);
  } else {
    for (std::size_t k = 0; k < evaluations.size(); ++k) one(k);
  }
}

// Model value, weight and normal-equation terms of the data [begin, begin +
// evaluations.size()), in the order of the data, from the cycle's evaluations
// of them. Weights from a sigma alone (or unit weights) are fixed in cycle 1
// and kept in `fits` for the later cycles; the first datum whose weight would
// rest on too small a sigma stops it.
template <class Model>
DatumStop accumulate(const Model& model, std::size_t begin, const std::vector<typename Model::Evaluation>& evaluations,
                     const Refinement& o, int cycle, std::vector<DatumFit>& fits, NormalEquations& eq) {
  const bool followsParameters = model.followsParameters();
  const int n = o.n;
  std::array<double, kParamCount> d{};
  const std::size_t end = begin + evaluations.size();
  for (std::size_t k = begin; k < end; ++k) {
    const typename Model::Evaluation& e = evaluations[k - begin];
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
// covariance over all the model's parameters and the correlations of the
// refined ones.
void fillMatrices(Refinement& o);

// Whether a request to stop has been made.
inline bool cancelled(const CancelFlag* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

}  // namespace refinement

// Refines the parameters `values` of `model` whose `o.refined` is set, from
// the values given, and records the refinement in `o` (whose `refined` and
// `shown` the caller has set): its end, every cycle's table, each datum's
// value, weight and residual, and for a completed refinement the statistics
// and matrices. On return `values` holds the parameters the refinement leaves:
// those of the final table, or after a stop those of the last completed cycle
// (the values given when it stopped in cycle 1 or before). A request to stop
// (`cancel`), seen before a cycle or between chunks of its evaluations, ends
// it as kCancelled, with nothing else of `o` or `values` to use.
template <class Model>
void refine(const Model& model, const ParallelFor& parallel, const CancelFlag* cancel, ParameterValues& values,
            Refinement& o) {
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
  // One chunk's evaluations, the same room in every cycle.
  const std::size_t chunk = std::min(model.count(), parallel ? kParallelChunk : kChunk);
  std::vector<typename Model::Evaluation> evaluations(chunk);
  o.end = FitEnd::kNotConverged;
  for (int cycle = 1; cycle <= kMaxCycles; ++cycle) {
    const ParameterValues beforeShifts = values;
    NormalEquations eq;
    const typename Model::Cycle evaluation = model.at(values);
    for (std::size_t begin = 0; begin < model.count(); begin += chunk) {
      if (cancelled(cancel)) {
        o.end = FitEnd::kCancelled;
        return;
      }
      evaluations.resize(std::min(chunk, model.count() - begin));  // the last chunk may be shorter
      evaluateChunk(evaluation, parallel, begin, evaluations);
      if (const DatumStop stop = accumulate(model, begin, evaluations, o, cycle, o.data, eq); stop.datum != 0) {
        o.end = FitEnd::kSigmaError;
        o.sigmaDatum = stop.datum;
        o.sigmaFromPressureOnly = stop.sigmaOnly;
        return;
      }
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
    o.inverse = eq.a;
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
