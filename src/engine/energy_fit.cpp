// fitEnergy (velkor/energy_fit.h): the refinement of engine/refinement.h with
// the energy at V as the observation. The energy model below says what a
// cycle evaluates of each point: the E(V) form of the family and order with
// its analytic derivatives, K0 in GPa and K'' in 1/GPa carried into the form's
// units by one factor each, and the energies counted from the lowest one.
//
// Why from the lowest energy. Total energies of some -1000 eV (or -40000 Ry)
// vary by some 0.01 eV over a curve; a residual E - (E0 + form) of such
// numbers keeps only the digits left below the last one of E0, about 1e-13 eV
// of 1000 eV, a relative 1e-11 of the variation the fit resolves, and fewer in
// Ry. Counted from the lowest energy E_low (E - E_low is exact for energies
// within a factor 2 of each other) the observations are the rise of the curve
// itself, and E0 - E_low is refined in place of E0: the same least-squares
// problem, a shift of one parameter, with the residuals formed to the digits
// of the rise.
#include "velkor/energy_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/refinement.h"
#include "eos/family.h"
#include "velkor/families.h"

namespace velkor {

namespace {

// The parameters of the form in an Eos and the slots of the refinement: V0,
// K0, K', K'' are EnergyParamIndex 1 to 4 and ParamIndex 0 to 3.
constexpr int kFormParameters = kKpp + 1;
constexpr int slotOf(int parameter) { return parameter + kEnergyV0; }

// The factor from K0 in GPa to K0 in `unit` per A^3 (and from K'' in A^3 per
// `unit` to 1/GPa): the K0 in the form is K0 times it, one multiplication.
double perGpa(EnergyUnit unit) { return bulkModulusFromGpa(1.0, unit); }

// An Eos of the form's units (K0 per A^3 of `unit`) in GPa, and back.
Eos inGpa(Eos eos, EnergyUnit unit) {
  eos.params[kK0] = bulkModulusToGpa(eos.params[kK0], unit);
  eos.params[kKpp] = bulkModulusFromGpa(eos.params[kKpp], unit);
  return eos;
}
Eos inEnergyUnits(Eos eos, EnergyUnit unit) {
  eos.params[kK0] = bulkModulusFromGpa(eos.params[kK0], unit);
  eos.params[kKpp] = bulkModulusToGpa(eos.params[kKpp], unit);
  return eos;
}

bool knownUnit(EnergyUnit unit) {
  return std::any_of(kEnergyUnits.begin(), kEnergyUnits.end(), [unit](const EnergyUnitName& u) { return u.unit == unit; });
}

// The lowest energy that is a number (0 when none is).
double lowestEnergy(std::span<const EnergyPoint> data) {
  double lowest = std::numeric_limits<double>::infinity();
  for (const EnergyPoint& p : data) {
    if (std::isfinite(p.e)) lowest = std::min(lowest, p.e);
  }
  return std::isfinite(lowest) ? lowest : 0.0;
}

// The observation of an E-V fit: the energy at V, counted from `origin`, by
// the parameters of EnergyParamIndex with K0 in GPa and K'' in 1/GPa.
class EnergyModel {
 public:
  // `shape`: family, order and kppRefined of every cycle.
  EnergyModel(const EnergyFitProblem& problem, const Eos& shape, double origin)
      : problem_(problem), shape_(shape), origin_(origin) {}

  std::size_t count() const { return problem_.data.size(); }
  double observed(std::size_t k) const { return problem_.data[k].e - origin_; }
  double sigma(std::size_t k) const { return problem_.sigmaE[k]; }
  bool unitWeights() const { return !problem_.sigmaInWeights; }
  bool followsParameters() const { return false; }  // sigma E alone: weights fixed in cycle 1

  using Evaluation = Observation;

  // The curve of one cycle's parameters in the form's units, and the factors
  // that take its derivatives with respect to K0 and K'' to GPa.
  class Cycle {
   public:
    Cycle(std::span<const EnergyPoint> data, const EnergyCurve& curve, EnergyUnit unit)
        : data_(data), curve_(curve), perGpa_(perGpa(unit)), gpaPer_(bulkModulusToGpa(1.0, unit)) {}
    Observation observe(std::size_t k) const {
      const EnergyWithDerivatives e = energyWithDerivatives(curve_, data_[k].v);
      const EnergyDerivatives& d = e.derivatives;
      return {e.energy, {d[kEnergyE0], d[kEnergyV0], d[kEnergyK0] * perGpa_, d[kEnergyKp], d[kEnergyKpp] * gpaPer_}};
    }

   private:
    std::span<const EnergyPoint> data_;
    EnergyCurve curve_;
    double perGpa_;  // dK0(form)/dK0(GPa)
    double gpaPer_;  // dK''(form)/dK''(GPa)
  };
  Cycle at(const ParameterValues& values) const {
    return {problem_.data, {inEnergyUnits(eosOf(values), problem_.unit), values[kEnergyE0]}, problem_.unit};
  }

  ParameterValues implied(const ParameterValues& values) const {
    const Eos eos = withImpliedValues(eosOf(values));
    ParameterValues out = values;
    for (int i = 0; i < kFormParameters; ++i) out[slotOf(i)] = eos.params[i];
    return out;
  }
  // Written as negations so that a NaN V0 or K0 counts as diverged.
  bool diverged(const ParameterValues& values) const {
    if (!(values[kEnergyV0] > 0.0) || !(values[kEnergyK0] > 0.0)) return true;
    return std::any_of(values.begin(), values.end(), [](double x) { return !std::isfinite(x); });
  }

  // The EoS (A^3, GPa) of the parameters.
  Eos eosOf(const ParameterValues& values) const {
    Eos eos = shape_;
    for (int i = 0; i < kFormParameters; ++i) eos.params[i] = values[slotOf(i)];
    return eos;
  }

 private:
  const EnergyFitProblem& problem_;
  Eos shape_;
  double origin_;
};

// The starting EoS of the problem in GPa, isothermal, with what its
// truncation implies; kppRefined as asked.
Eos startInGpa(const EnergyFitProblem& problem) {
  Eos eos = problem.start.eos;
  eos.thermal = false;
  eos.linear = false;
  for (int i = kFormParameters; i < kParamCount; ++i) eos.params[i] = 0.0;
  eos.kppRefined = problem.refine[kEnergyKpp];
  eos = inGpa(eos, problem.unit);
  return knownFamilyOrder(eos.family, eos.order) ? withImpliedValues(eos) : eos;
}

// The refinement's covariance (s A^-1 over the refined parameters, in the
// order of packed) spread over the EoS's parameters by ParamIndex, E0's row and
// column left out.
Matrix7 spreadCovariance(const EnergyFitResult& o) {
  Matrix7 c{};
  for (int mi = 0; mi < o.n; ++mi) {
    for (int mj = 0; mj < o.n; ++mj) {
      if (o.packed[mi] == kEnergyE0 || o.packed[mj] == kEnergyE0) continue;
      c[o.packed[mi] - kEnergyV0][o.packed[mj] - kEnergyV0] = o.covariance(mi, mj);
    }
  }
  return c;
}

std::string number(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

}  // namespace

std::array<bool, kEnergyParamCount> refinableEnergyParameters(EosFamily family, int order) {
  std::array<bool, kEnergyParamCount> refine{};
  Eos eos;
  eos.family = family;
  eos.order = order;
  const std::array<bool, kParamCount> parameters = refinableParameters(eos);
  if (!parameters[kV0]) return refine;  // a family or order outside the table
  refine[kEnergyE0] = true;
  for (int i = 0; i < kFormParameters; ++i) refine[slotOf(i)] = parameters[i];
  return refine;
}

std::array<bool, kParamCount> shownEnergyParameters(const Eos& eos) {
  Eos isothermal = eos;
  isothermal.thermal = false;
  const std::array<bool, kParamCount> shown = shownParameters(isothermal);
  std::array<bool, kParamCount> out{};
  out[kEnergyE0] = shown[kV0];
  for (int i = 0; i < kFormParameters; ++i) out[slotOf(i)] = shown[i];
  return out;
}

const char* energyProblemFault(const EnergyFitProblem& problem) {
  const Eos& e = problem.start.eos;
  if (!familyOfCode(static_cast<long>(e.family))) return "the family code is not 1 to 4";
  if (!knownFamilyOrder(e.family, e.order)) return "the order is not one the family has";
  const std::array<bool, kEnergyParamCount> refinable = refinableEnergyParameters(e.family, e.order);
  for (int i = 0; i < kEnergyParamCount; ++i) {
    if (problem.refine[i] && !refinable[i]) return "a refined parameter is not one the E(V) form has";
  }
  if (!knownUnit(problem.unit)) return "the energy unit is not one of eV, Ry, Ha, kJ/mol";
  if (problem.sigmaInWeights && problem.sigmaE.size() != problem.data.size())
    return "sigma E is not given for every point";
  const Eos start = startInGpa(problem);
  if (!(std::isfinite(start.params[kV0]) && start.params[kV0] > 0.0 && std::isfinite(start.params[kK0]) &&
        start.params[kK0] > 0.0))
    return "the start is not a minimum: V0 and K0 are not positive numbers";
  for (int i = 0; i < kFormParameters; ++i) {
    if (!std::isfinite(start.params[i])) return "a starting value is not a number";
  }
  if (!std::isfinite(problem.start.e0)) return "a starting value is not a number";
  return nullptr;
}

EnergyFitSetup energyFitProblem(std::span<const EnergyPoint> data, EosFamily family, int order, EnergyUnit unit) {
  Eos shape;
  shape.family = family;
  shape.order = order;
  EnergyStart start = energyStart(data, shape);
  EnergyFitSetup setup;
  setup.problem.data = data;
  setup.problem.unit = unit;
  setup.problem.start = start.curve;
  setup.problem.refine = refinableEnergyParameters(family, order);
  setup.refusal = std::move(start.refusal);
  return setup;
}

EnergyFitResult fitEnergy(const EnergyFitProblem& problem, const ParallelFor& parallel, const CancelFlag* cancel) {
  EnergyFitResult o;
  o.unit = problem.unit;
  const Eos shape = startInGpa(problem);
  o.eos = shape;
  o.e0 = problem.start.e0;
  for (int i = 0; i < kEnergyParamCount; ++i) o.refined[i] = problem.refine[i];
  bool sampled = false;
  for (const EnergyPoint& p : problem.data) {
    if (!(std::isfinite(p.v) && p.v > 0.0)) continue;
    o.volumeLow = sampled ? std::min(o.volumeLow, p.v) : p.v;
    o.volumeHigh = sampled ? std::max(o.volumeHigh, p.v) : p.v;
    sampled = true;
  }
  o.fault = energyProblemFault(problem);
  if (o.fault != nullptr) return o;  // end stays kInvalidProblem
  o.shown = shownEnergyParameters(shape);
  o.energyOrigin = lowestEnergy(problem.data);

  const EnergyModel model(problem, shape, o.energyOrigin);
  ParameterValues values{};
  values[kEnergyE0] = problem.start.e0 - o.energyOrigin;
  for (int i = 0; i < kFormParameters; ++i) values[slotOf(i)] = shape.params[i];
  refine(model, parallel, cancel, values, o);

  // E0 and the model energies as the data count them.
  o.eos = model.eosOf(values);
  o.e0 = o.energyOrigin + values[kEnergyE0];
  for (int c = 0; c < o.cycles; ++c) {
    ParameterRow& row = o.tables[c].rows[kEnergyE0];
    row.value = o.energyOrigin + row.value;
    row.before = o.energyOrigin + row.before;
  }
  for (DatumFit& d : o.data) d.calc = o.energyOrigin + d.calc;
  if (o.completed()) {
    o.eosCovariance = spreadCovariance(o);
    const double v0 = o.eos.params[kV0];
    o.minimumSampled = sampled && v0 >= o.volumeLow && v0 <= o.volumeHigh;
  }
  return o;
}

EnergyCurve energyCurveOf(const EnergyFitResult& result) { return energyCurveOf(result.eos, result.e0, result.unit); }

EnergyCurve energyCurveOf(const Eos& eos, double e0, EnergyUnit unit) { return {inEnergyUnits(eos, unit), e0}; }

Eos energyEosInGpa(const EnergyCurve& curve, EnergyUnit unit) { return inGpa(curve.eos, unit); }

double energySigmaAt(const EnergyFitResult& result, double v) {
  if (!result.completed()) return std::numeric_limits<double>::quiet_NaN();
  // The derivatives as a cycle of the refinement forms them, at the result's
  // curve (they do not depend on where E is counted from).
  const EnergyPoint point{v, 0.0};
  const EnergyModel::Cycle cycle(std::span<const EnergyPoint>(&point, 1), energyCurveOf(result), result.unit);
  const ParameterValues& g = cycle.observe(0).partials;
  double variance = 0.0;
  for (int m = 0; m < result.n; ++m) {
    for (int l = 0; l < result.n; ++l) variance += (g[result.packed[m]] * result.covariance(m, l)) * g[result.packed[l]];
  }
  return std::sqrt(variance);
}

EnergyFitResult withEsdScaling(const EnergyFitResult& result, EsdScaling rule) {
  if (!result.completed() || rule == EsdScaling::kConsole) return result;
  EnergyFitResult o = result;
  refinement::applyEsdScale(o, esdScale(result, rule), rule == EsdScaling::kAlways);
  o.eosCovariance = spreadCovariance(o);
  return o;
}

std::string sampledRangeNote(const EnergyFitResult& result) {
  if (!result.completed() || result.minimumSampled) return {};
  return "the minimum of the fitted curve lies at V0 = " + number(result.eos.params[kV0]) +
         ", outside the volumes sampled (" + number(result.volumeLow) + " to " + number(result.volumeHigh) +
         "): V0, K0 and the rest are an extrapolation of the curve beyond the data";
}

}  // namespace velkor
