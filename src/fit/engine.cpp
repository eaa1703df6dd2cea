#include "fit/engine.h"

#include <algorithm>
#include <cmath>

#include "eos/eos.h"
#include "eos/family.h"
#include "fit/divergence.h"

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

// Model pressure, weight and normal-equation terms of every datum. Weights that
// involve sigma V or sigma T follow the parameters: their effective variance
// carries those sigmas into pressure by a finite difference whose step is the
// sigma itself. Weights from sigma P alone (or unit weights) are fixed in cycle 1.
DatumStop accumulate(RunState& s, const FitOutcome& o, int cycle, NormalEquations& eq) {
  const bool useP = s.sigmaInWeights[kSigP];
  const bool useT = s.sigmaInWeights[kSigT];
  const bool useV = s.sigmaInWeights[kSigV];
  const int n = o.n;
  std::array<double, kParamCount> d{};
  for (int k = 0; k < s.data.count; ++k) {
    DataPoint& p = s.data.point[k];
    const PressureWithDerivatives model = pressureWithDerivatives(s, p.volume, p.temperature);
    p.pcalc = model.pressure;
    if (useT || useV) {
      double variance = 0.0;
      if (useP) variance += p.sigmaP * p.sigmaP;
      if (useV) {
        const double dp = pressureAt(s, p.volume + p.sigmaV, p.temperature) - p.pcalc;
        variance += dp * dp;
      }
      if (useT) {
        const double dp = pressureAt(s, p.volume, p.temperature + p.sigmaT) - p.pcalc;
        variance += dp * dp;
      }
      if (variance < kMinVariance) return {k + 1, false};
      p.weight = 1.0 / variance;
    } else if (cycle == 1) {
      if (o.unitWeights) {
        p.weight = 1.0;
      } else {
        if (p.sigmaP < kMinSigmaP) return {k + 1, true};
        p.weight = 1.0 / (p.sigmaP * p.sigmaP);
      }
    }
    for (int m = 0; m < n; ++m) d[m] = model.derivatives[o.packed[m]];
    const double w = p.weight;
    // The matrix is symmetric: d[j] d[i] w is d[i] d[j] w to the last bit, so
    // each product below the diagonal is formed once and stored on both sides.
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j <= i; ++j) {
        const double term = d[i] * d[j] * w;
        eq.a[i][j] += term;
        if (j != i) eq.a[j][i] += term;
      }
    }
    const double weightedResidual = w * (p.pressure - p.pcalc);
    for (int j = 0; j < n; ++j) eq.b[j] += weightedResidual * d[j];
  }
  return {};
}

// Weighted sum of squares with the pcalc of this cycle, i.e. of the parameters
// before this cycle's shifts.
double weightedSumOfSquares(const DataSet& data) {
  double wss = 0.0;
  for (int k = 0; k < data.count; ++k) {
    const DataPoint& p = data.point[k];
    const double diff = p.pcalc - p.pressure;
    wss += p.weight * (diff * diff);
  }
  return wss;
}

}  // namespace

FitOutcome refineParameters(RunState& s) {
  FitOutcome o;
  // A truncated Birch-Murnaghan or Natural Strain EoS implies K' (order 2) or
  // K'' (orders 3, 4): the tables show it, held fixed.
  if (familyOf(s.eosType).hasOrder) s.shown[parametersOfOrder(s.eosType, s.eosOrder).listed - 1] = true;
  std::array<double, kParamCount> q{};
  for (int i = 0; i < kParamCount; ++i) {
    if (s.refined[i] == 1) {
      o.packed[o.n] = i;
      q[o.n] = s.params[i];
      ++o.n;
    }
  }
  const int n = o.n;
  o.unitWeights = !s.sigmaInWeights[kSigP] && !s.sigmaInWeights[kSigT] && !s.sigmaInWeights[kSigV];
  const int count = s.data.count;
  if (count <= n) {  // no degrees of freedom: chi-squared would divide by N - n <= 0
    o.end = FitEnd::kTooFewData;
    return o;
  }

  o.end = FitEnd::kNotConverged;
  for (int cycle = 1; cycle <= kMaxCycles; ++cycle) {
    const EosParams beforeShifts = s.params;
    NormalEquations eq;
    if (const DatumStop stop = accumulate(s, o, cycle, eq); stop.datum != 0) {
      o.end = FitEnd::kSigmaError;
      o.sigmaDatum = stop.datum;
      o.sigmaFromPressureOnly = stop.pressureOnly;
      return o;
    }
    o.choleski = CHOLESKI(eq.a, n);
    if (failed(o.choleski)) {
      o.end = FitEnd::kCholeskiError;
      return o;
    }
    std::array<double, kParamCount> x{};
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) x[i] += eq.a[i][j] * eq.b[j];
    }
    for (int i = 0; i < n; ++i) q[i] += x[i];

    const double chiSquared = weightedSumOfSquares(s.data) / static_cast<double>(count - n);
    const bool rescaled = chiSquared > 1.0 || o.unitWeights;
    const double scale = rescaled ? chiSquared : 1.0;
    std::array<double, kParamCount> e{};
    for (int i = 0; i < n; ++i) e[i] = std::sqrt(scale * eq.a[i][i]);

    CycleTable& table = o.tables[cycle - 1];
    table.rescaled = rescaled;
    for (int i = 0; i < kParamCount; ++i) table.rows[i].before = s.params[i];
    double sumRatios = 0.0;
    for (int m = 0; m < n; ++m) {
      const int i = o.packed[m];
      s.params[i] = q[m];
      ParameterRow& row = table.rows[i];
      row.shift = x[m];
      row.esd = e[m];
      row.ratio = x[m] / e[m];
      sumRatios += std::fabs(row.ratio);
    }
    applyImpliedKpp(s);
    for (int i = 0; i < kParamCount; ++i) table.rows[i].value = s.params[i];
    o.cycles = cycle;
    o.inverse = eq.a;
    o.fitScale = scale;
    if (parametersDiverged(s.params)) {
      s.params = beforeShifts;  // K' and K'' of a truncated EoS come back with them
      o.end = FitEnd::kDiverged;
      return o;
    }
    if (sumRatios < kConvergenceLimit) {
      o.end = FitEnd::kConverged;
      break;
    }
  }

  // A cell-edge fit keeps the V0 whose edge the final table shows: the cube of that edge.
  if (s.linearMode) s.params[kV0] = storedValue(s, kV0, shownEdge(s.params[kV0] * s.paramScale[kV0]));
  for (int i = 0; i < kParamCount; ++i) {
    for (int j = 0; j < kParamCount; ++j) s.covariance[i][j] = 0.0;
  }
  for (int mi = 0; mi < n; ++mi) {
    for (int mj = 0; mj < n; ++mj) s.covariance[o.packed[mi]][o.packed[mj]] = o.fitScale * o.inverse[mi][mj];
  }
  return o;
}

FitStatistics fitStatistics(const DataSet& data, int n) {
  FitStatistics st;
  double sumAbsDelta = 0.0;
  double sumAbsPressure = 0.0;
  double sumWeightedPressure = 0.0;
  for (int k = 0; k < data.count; ++k) {
    const DataPoint& p = data.point[k];
    const double d = p.pressure - p.pcalc;
    sumAbsDelta += std::fabs(d);
    sumAbsPressure += std::fabs(p.pressure);
    st.sumSquares += d * d;
    st.weightedSumSquares += p.weight * (d * d);
    sumWeightedPressure += p.weight * (p.pressure * p.pressure);
    if (std::fabs(d) > std::fabs(st.maxDelta)) st.maxDelta = d;  // of equal maxima the first stays
  }
  const double freedom = static_cast<double>(data.count - n);
  st.ru = 100.0 * sumAbsDelta / sumAbsPressure;
  st.rw = 100.0 * std::sqrt(st.weightedSumSquares / sumWeightedPressure);
  st.chiSquared = st.sumSquares / freedom;
  st.weightedChiSquared = st.weightedSumSquares / freedom;
  return st;
}

}  // namespace velkor
