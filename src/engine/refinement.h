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
#include <array>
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

// What the sums of a cycle take of one datum, formed where the datum is
// evaluated (on any thread): the model's value, the weight, the derivatives of
// the refined parameters in packed order and the weighted residual, each by the
// same operations as the sums would form them. `stop` marks a weight that would
// rest on too small a sigma (or variance).
struct DatumTerms {
  std::array<double, kParamCount> d{};  // the derivatives of the refined parameters, packed
  double calc = 0.0;
  double weight = 0.0;
  double weightedResidual = 0.0;
  enum Stop : int { kNone = 0, kVariance, kSigma } stop = kNone;
};

// The terms of datum k from its evaluation: the weight of the effective
// variance (weights that follow the parameters), of the sigma alone or unit
// weights in cycle 1, or the weight cycle 1 fixed (in `fits`) after it.
template <class Model>
DatumTerms termsOf(const Model& model, const typename Model::Evaluation& e, std::size_t k, const Refinement& o,
                   int cycle, const std::vector<DatumFit>& fits) {
  DatumTerms t;
  t.calc = e.calc();
  if (model.followsParameters()) {
    if (e.variance < kMinVariance) {
      t.stop = DatumTerms::kVariance;
      return t;
    }
    t.weight = 1.0 / e.variance;
  } else if (cycle == 1) {
    if (o.unitWeights) {
      t.weight = 1.0;
    } else {
      const double sigma = model.sigma(k);
      if (sigma < kMinSigma) {
        t.stop = DatumTerms::kSigma;
        return t;
      }
      t.weight = 1.0 / (sigma * sigma);
    }
  } else {
    t.weight = fits[k].weight;
  }
  for (int m = 0; m < o.n; ++m) t.d[m] = e.derivatives()[o.packed[m]];
  t.weightedResidual = t.weight * (model.observed(k) - t.calc);
  return t;
}

// A cycle evaluates its data and takes them into the sums in chunks of this
// many (a chunk handed to `parallel` at once when there is one), so that a
// cycle's terms need room for one chunk, not for every datum, and a request to
// stop is seen between chunks. The sums run on from one chunk to the next in
// the order of the data, so the chunks do not change them.
inline constexpr std::size_t kChunk = 4096;
inline constexpr std::size_t kParallelChunk = 65536;

// The terms of the data [begin, begin + terms.size()) of a cycle, each
// evaluated where it is formed, handed to `parallel` when there is one.
template <class Model, class Cycle>
void evaluateChunk(const Model& model, const Cycle& cycle, const ParallelFor& parallel, std::size_t begin,
                   const Refinement& o, int cycleNumber, const std::vector<DatumFit>& fits,
                   std::vector<DatumTerms>& terms) {
  const auto one = [&](std::size_t k) {
    terms[k] = termsOf(model, cycle.observe(begin + k), begin + k, o, cycleNumber, fits);
  };
  if (parallel) {
    parallel(terms.size(), one);
  } else {
    for (std::size_t k = 0; k < terms.size(); ++k) one(k);
  }
}

// The sums of the normal equations over the data in their order, for N refined
// parameters: the lower triangle of A and b, each element a sum of its own
// (mirrored into the upper triangle afterwards, where the same terms would
// have made the same sums), so that the N (N + 3) / 2 sums stay in registers.
// The terms are those of the data [begin, begin + terms.size()): each sum
// goes on from where the chunks before left it in `eq` (stored and loaded
// exactly), so it is the sum over the data in one pass.
template <int N>
DatumStop sumTerms(std::size_t begin, const std::vector<DatumTerms>& terms, bool weightsOfCycle,
                   std::vector<DatumFit>& fits, NormalEquations& eq) {
  std::array<std::array<double, N>, N> a{};
  std::array<double, N> b{};
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j <= i; ++j) a[i][j] = eq.a[i][j];
    b[i] = eq.b[i];
  }
  const std::size_t count = terms.size();
  for (std::size_t local = 0; local < count; ++local) {
    const std::size_t k = begin + local;
    const DatumTerms& t = terms[local];
    DatumFit& fit = fits[k];
    fit.calc = t.calc;
    if (t.stop != DatumTerms::kNone) return {static_cast<int>(k) + 1, t.stop == DatumTerms::kSigma};
    if (weightsOfCycle) fit.weight = t.weight;
    const double w = t.weight;
    for (int i = 0; i < N; ++i) {
      for (int j = 0; j <= i; ++j) a[i][j] += t.d[i] * t.d[j] * w;
    }
    for (int j = 0; j < N; ++j) b[j] += t.weightedResidual * t.d[j];
  }
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j <= i; ++j) eq.a[i][j] = eq.a[j][i] = a[i][j];
    eq.b[i] = b[i];
  }
  return {};
}

// Model value, weight and normal-equation terms of the data [begin, begin +
// terms.size()), in the order of the data, from the cycle's terms of them.
// Weights from a sigma alone (or unit weights) are fixed in cycle 1 and kept
// in `fits` for the later cycles; the first datum whose weight would rest on
// too small a sigma stops it.
template <class Model>
DatumStop accumulate(const Model& model, std::size_t begin, const std::vector<DatumTerms>& terms, const Refinement& o,
                     int cycle, std::vector<DatumFit>& fits, NormalEquations& eq) {
  const bool weightsOfCycle = model.followsParameters() || cycle == 1;
  switch (o.n) {
    case 1: return sumTerms<1>(begin, terms, weightsOfCycle, fits, eq);
    case 2: return sumTerms<2>(begin, terms, weightsOfCycle, fits, eq);
    case 3: return sumTerms<3>(begin, terms, weightsOfCycle, fits, eq);
    case 4: return sumTerms<4>(begin, terms, weightsOfCycle, fits, eq);
    case 5: return sumTerms<5>(begin, terms, weightsOfCycle, fits, eq);
    case 6: return sumTerms<6>(begin, terms, weightsOfCycle, fits, eq);
    case 7: return sumTerms<7>(begin, terms, weightsOfCycle, fits, eq);
    default: return sumTerms<0>(begin, terms, weightsOfCycle, fits, eq);
  }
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

// Whether a request to stop has been made.
inline bool cancelled(const CancelFlag* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The ESDs and ratios of the last cycle's table, its `rescaled`, fitScale and
// the matrices of a completed refinement formed anew with the scale s, as the
// cycle forms them (ESD sqrt(s A^-1_ii)): withEsdScaling of both kinds of fit.
void applyEsdScale(Refinement& o, double s, bool rescaled);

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
  // One chunk's terms, the same room in every cycle.
  const std::size_t chunk = std::min(model.count(), parallel ? kParallelChunk : kChunk);
  std::vector<DatumTerms> terms(chunk);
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
      terms.resize(std::min(chunk, model.count() - begin));  // the last chunk may be shorter
      evaluateChunk(model, evaluation, parallel, begin, o, cycle, o.data, terms);
      if (const DatumStop stop = accumulate(model, begin, terms, o, cycle, o.data, eq); stop.datum != 0) {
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
