// The refinement engine behind fit() (velkor/fit.h): weighted non-linear least
// squares of an EoS against data points, with the observed pressure as the
// observation. The pressure model below says what the engine's one
// Gauss-Newton cycle (engine/refinement.h) evaluates of each datum: the model
// pressure at its volume and temperature with its analytic derivatives, the
// weight from sigma P or from the effective variance of the sigmas chosen,
// and after the shifts the values a truncated series implies. It reads its
// problem and returns its result; it keeps nothing and writes nowhere else.
#include <cmath>

#include "engine/divergence.h"
#include "engine/refinement.h"
#include "eos/family.h"
#include "eos/units.h"
#include "velkor/fit.h"

namespace velkor {

namespace {

// The observation of a P-V(-T) fit: the pressure at (V, T), by the parameters
// of ParamIndex.
class PressureModel {
 public:
  // `shape` is the problem's start with kppRefined set: family, order,
  // thermal model and cell-edge flag of every cycle.
  PressureModel(const FitProblem& problem, const Eos& shape) : problem_(problem), shape_(shape) {}

  std::size_t count() const { return problem_.data.size(); }
  double observed(std::size_t k) const { return problem_.data[k].pressure; }
  double sigma(std::size_t k) const { return problem_.data[k].sigmaP; }
  bool unitWeights() const {
    const std::array<bool, 3>& sigmas = problem_.sigmaInWeights;
    return !sigmas[kSigP] && !sigmas[kSigT] && !sigmas[kSigV];
  }
  bool followsParameters() const { return problem_.sigmaInWeights[kSigT] || problem_.sigmaInWeights[kSigV]; }

  // The pressure and its derivatives as eos.h gives them, and for weights
  // that follow the parameters the effective variance.
  struct Evaluation {
    PressureWithDerivatives model;
    double variance = 0.0;

    double calc() const { return model.pressure; }
    const ParameterValues& derivatives() const { return model.derivatives; }
  };

  // The EoS of one cycle's parameters.
  class Cycle {
   public:
    Cycle(const FitProblem& problem, const Eos& eos) : problem_(problem), eos_(eos) {}
    // Weights that involve sigma V or sigma T follow the parameters: their
    // effective variance carries those sigmas into pressure by a finite
    // difference whose step is the sigma itself.
    Evaluation observe(std::size_t k) const {
      const DataPoint& p = problem_.data[k];
      const bool useP = problem_.sigmaInWeights[kSigP];
      const bool useT = problem_.sigmaInWeights[kSigT];
      const bool useV = problem_.sigmaInWeights[kSigV];
      Evaluation e{pressureWithDerivatives(eos_, p.volume, p.temperature)};
      if (useT || useV) {
        const double pcalc = e.model.pressure;
        double variance = 0.0;
        if (useP) variance += p.sigmaP * p.sigmaP;
        if (useV) {
          const double dp = pressureAt(eos_, p.volume + p.sigmaV, p.temperature) - pcalc;
          variance += dp * dp;
        }
        if (useT) {
          const double dp = pressureAt(eos_, p.volume, p.temperature + p.sigmaT) - pcalc;
          variance += dp * dp;
        }
        e.variance = variance;
      }
      return e;
    }

   private:
    const FitProblem& problem_;
    Eos eos_;
  };
  Cycle at(const ParameterValues& values) const { return {problem_, eosOf(values)}; }

  ParameterValues implied(const ParameterValues& values) const { return withImpliedValues(eosOf(values)).params; }
  bool diverged(const ParameterValues& values) const { return parametersDiverged(values); }

  Eos eosOf(const ParameterValues& values) const {
    Eos eos = shape_;
    eos.params = values;
    return eos;
  }

 private:
  const FitProblem& problem_;
  Eos shape_;
};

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
    case FitEnd::kCancelled: return "cancelled";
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

FitResult fit(const FitProblem& problem, const ParallelFor& parallel, const CancelFlag* cancel) {
  FitResult o;
  Eos eos = problem.start;
  eos.kppRefined = problem.refine[kKpp];
  o.eos = eos;
  o.refined = problem.refine;
  o.fault = problemFault(problem);
  if (o.fault != nullptr) return o;  // end stays kInvalidProblem
  o.shown = shownParameters(eos);
  const PressureModel model(problem, eos);
  refine(model, parallel, cancel, eos.params, o);
  // A cell-edge fit keeps the V0 whose edge the final table shows: the cube of that edge.
  if (o.completed() && eos.linear) eos.params[kV0] = volumeOfEdge(shownEdge(eos.params[kV0]));
  o.eos = eos;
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
