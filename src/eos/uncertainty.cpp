// First-order propagation of the fit's variance-covariance matrix C: sigma(P)
// at a volume from the analytic gradient, sigma^2 = g' C g; and the matrix of
// V, K, K' at a pressure, D C D', from central differences in V0, K0 and K'
// taken at constant pressure (relative parameter step 1e-5).
#include <cmath>

#include "eos/evaluate.h"

namespace velkor {
namespace {

// Quantities whose gradient is formed numerically, rows of D.
enum Quantity : int { kVolume = 0, kBulkModulus, kBulkModulusPrime };
constexpr int kPerturbed = 3;  // V0, K0, K'

double quantityAt(const Eos& eos, Quantity q, double p, double t, SearchWork* work) {
  const Isotherm e = isothermAt(eos, t, work);
  const double v = volumeOn(e, p);
  switch (q) {
    case kVolume: return v;
    case kBulkModulus: return bulkModulusOn(e, v);
    default: return bulkModulusPrimeOn(e, v);
  }
}

}  // namespace

double pressureSigma(const Eos& eos, const Matrix7& covariance, double v, double t) {
  const std::array<double, kParamCount> g = pressureDerivatives(eos, v, t);
  double sum = 0.0;
  for (int i = 0; i < kParamCount; ++i)
    for (int j = 0; j < kParamCount; ++j) sum = sum + g[i] * covariance[i][j] * g[j];
  return std::sqrt(sum);
}

Matrix7 derivedQuantityCovariance(const Eos& eos, const Matrix7& covariance, double p, double t, SearchWork* work) {
  // The perturbations act on a copy of the parameters, each reset from its saved
  // value after use, so every evaluation sees the others at their true values.
  Eos m = eos;
  Matrix7 d{};
  for (const Quantity q : {kVolume, kBulkModulus, kBulkModulusPrime}) {
    for (int j = 0; j < kPerturbed; ++j) {
      const double x = m.params[j];
      const double h = x * 1e-5;
      m.params[j] = x - h;
      const double minus = quantityAt(m, q, p, t, work);
      m.params[j] = h + x;
      const double plus = quantityAt(m, q, p, t, work);
      d[q][j] = (plus - minus) * 0.5 / h;
      m.params[j] = x;
    }
  }
  Matrix7 result{};
  for (int r = 0; r < kParamCount; ++r) {
    for (int c = 0; c < kParamCount; ++c) {
      double sum = 0.0;
      for (int j = 0; j < kParamCount; ++j)
        for (int l = 0; l < kParamCount; ++l) sum = sum + d[r][j] * covariance[j][l] * d[c][l];
      result[r][c] = sum;
    }
  }
  return result;
}

}  // namespace velkor
