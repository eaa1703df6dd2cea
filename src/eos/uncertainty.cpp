// First-order propagation of the fit's variance-covariance matrix C: sigma(P)
// at a volume from the analytic gradient, sigma^2 = g' C g; and the matrix of
// V, K, K' at a pressure, D C D', from central differences in V0, K0 and K'
// taken at constant pressure (relative parameter step 1e-5).
#include <cmath>

#include "eos/eos.h"
#include "eos/evaluate.h"

namespace velkor {
namespace {

// Quantities whose gradient is formed numerically, rows of D.
enum Quantity : int { kVolume = 0, kBulkModulus, kBulkModulusPrime };
constexpr int kPerturbed = 3;  // V0, K0, K'

double quantityAt(const EosModel& m, Quantity q, double p, double t) {
  const Isotherm e = isothermAt(m, t);
  const double v = volumeOn(e, p);
  switch (q) {
    case kVolume: return v;
    case kBulkModulus: return bulkModulusOn(e, v);
    default: return bulkModulusPrimeOn(e, v);
  }
}

}  // namespace

double pressureSigma(const RunState& s, double v, double t) {
  const std::array<double, kParamCount> g = pressureDerivatives(s, v, t);
  double sum = 0.0;
  for (int i = 0; i < kParamCount; ++i)
    for (int j = 0; j < kParamCount; ++j) sum = sum + g[i] * s.covariance[i][j] * g[j];
  return std::sqrt(sum);
}

Matrix7 derivedQuantityCovariance(RunState& s, double p, double t) {
  // The perturbations act on a copy of the parameters, each reset from its saved
  // value after use, so every evaluation sees the others at their true values
  // and the run state is never touched.
  EosModel m = modelOf(s);
  Matrix7 d{};
  for (const Quantity q : {kVolume, kBulkModulus, kBulkModulusPrime}) {
    for (int j = 0; j < kPerturbed; ++j) {
      const double x = m.params[j];
      const double h = x * 1e-5;
      m.params[j] = x - h;
      const double minus = quantityAt(m, q, p, t);
      m.params[j] = h + x;
      const double plus = quantityAt(m, q, p, t);
      d[q][j] = (plus - minus) * 0.5 / h;
      m.params[j] = x;
    }
  }
  Matrix7 result{};
  for (int r = 0; r < kParamCount; ++r) {
    for (int c = 0; c < kParamCount; ++c) {
      double sum = 0.0;
      for (int j = 0; j < kParamCount; ++j)
        for (int l = 0; l < kParamCount; ++l) sum = sum + d[r][j] * s.covariance[j][l] * d[c][l];
      result[r][c] = sum;
    }
  }
  return result;
}

}  // namespace velkor
