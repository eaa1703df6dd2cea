// First-order propagation of a variance-covariance matrix C of the parameters:
// sigma(P) at a volume from the analytic gradient, sigma^2 = g' C g; the matrix
// of V, K, K' at a pressure, D C D', from central differences in V0, K0 and K'
// taken at constant pressure (relative parameter step 1e-5); the matrices of
// the four quantities at a volume (P, K, K', K'') and at a pressure (V, K, K',
// K''), with the argument's own standard uncertainty carried by the analytic
// slopes of the quantities along the isotherm (dP/dV = -K/V, dK/dP = K', ...).
#include <array>
#include <cmath>
#include <span>

#include "eos/evaluate.h"

namespace velkor {
namespace {

// Quantities whose gradient is formed numerically, rows of D.
enum Quantity : int { kVolume = 0, kBulkModulus, kBulkModulusPrime, kBulkModulusSecond };
constexpr int kPerturbed = 3;  // V0, K0, K'
constexpr int kQuantities = 4;  // the rows of the four-quantity matrices

double quantityAt(const Eos& eos, Quantity q, double p, double t, SearchWork* work) {
  const Isotherm e = isothermAt(eos, t, work);
  const double v = volumeOn(e, p);
  switch (q) {
    case kVolume: return v;
    case kBulkModulus: return bulkModulusOn(e, v);
    case kBulkModulusPrime: return bulkModulusPrimeOn(e, v);
    default: return bulkModulusSecondOn(e, v);
  }
}

// K, K' or K'' along the isotherm e at volume v.
double modulusOn(const Isotherm& e, Quantity q, double v) {
  switch (q) {
    case kBulkModulus: return bulkModulusOn(e, v);
    case kBulkModulusPrime: return bulkModulusPrimeOn(e, v);
    default: return bulkModulusSecondOn(e, v);
  }
}

// K''' = dK''/dP: a central difference of K'' with the relative volume step
// 1e-2 (K'' is itself a difference for most families, and a finer step would
// leave only its rounding), divided by the computed difference of the pressures.
double bulkModulusThirdOn(const Isotherm& e, double v) {
  const double delta = v * 1e-2;
  const double minus = v - delta;
  const double plus = delta + v;
  return (bulkModulusSecondOn(e, minus) - bulkModulusSecondOn(e, plus)) / (pressureOn(e, minus) - pressureOn(e, plus));
}

// D C D' over rows 0 .. rows-1 of d, each element summed over j, then l, of
// (d(r, j) C(j, l)) d(c, l).
Matrix7 propagated(const Matrix7& d, const Matrix7& covariance, int rows) {
  Matrix7 result{};
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < rows; ++c) {
      double sum = 0.0;
      for (int j = 0; j < kParamCount; ++j)
        for (int l = 0; l < kParamCount; ++l) sum = sum + d[r][j] * covariance[j][l] * d[c][l];
      result[r][c] = sum;
    }
  }
  return result;
}

// Adds s s' sigma^2, the argument's own variance carried by the slopes s of
// the quantities; sigma = 0 adds nothing (not even a not-a-number slope).
void addArgumentVariance(Matrix7& m, const std::array<double, kQuantities>& s, double sigma) {
  if (sigma == 0.0) return;
  for (int r = 0; r < kQuantities; ++r)
    for (int c = 0; c < kQuantities; ++c) m[r][c] = m[r][c] + s[r] * sigma * (s[c] * sigma);
}

// The rows of D at constant pressure: central differences in V0, K0 and K'.
Matrix7 pressureDifferences(const Eos& eos, std::span<const Quantity> quantities, double p, double t, SearchWork* work) {
  // The perturbations act on a copy of the parameters, each reset from its saved
  // value after use, so every evaluation sees the others at their true values.
  Eos m = eos;
  Matrix7 d{};
  for (const Quantity q : quantities) {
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
  return d;
}

double pressureVariance(const Eos& eos, const Matrix7& covariance, double v, double t) {
  const std::array<double, kParamCount> g = pressureDerivatives(eos, v, t);
  double sum = 0.0;
  for (int i = 0; i < kParamCount; ++i)
    for (int j = 0; j < kParamCount; ++j) sum = sum + g[i] * covariance[i][j] * g[j];
  return sum;
}

// The derivatives of K, K' or K'' at constant volume v with respect to the
// seven parameters: five-point differences in V0(T), K0(T), K' and K''
// (relative step 1e-2, at which K'' of a family without its closed form, itself
// a nested difference, is smooth; 1e-2 for a value of 0), carried to the thermal
// parameters by the chain rule. A reference value that no parameter of nonzero
// variance in C moves is not differenced (its derivative is left 0).
std::array<double, kParamCount> modulusGradient(const Eos& eos, const Isotherm& e, Quantity q, double v, double t,
                                                const Matrix7& covariance) {
  std::array<bool, kQuantities> moved{};
  constexpr int kSource[kParamCount] = {0, 1, 2, 3, 0, 0, 1};  // V0, K0, K', K'', alpha0, alpha1, dK/dT
  for (int j = 0; j < kParamCount; ++j) {
    if (covariance[j][j] != 0.0 && (j < kAlpha0 || eos.thermal)) moved[kSource[j]] = true;
  }
  std::array<double, kQuantities> h{};
  for (int j = 0; j < kQuantities; ++j) {
    if (!moved[j]) continue;
    Isotherm shifted = e;
    double& value = j == 0 ? shifted.r.v0 : j == 1 ? shifted.r.k0 : j == 2 ? shifted.r.kp : shifted.r.kpp;
    const double x = value;
    const double step = x != 0.0 ? std::fabs(x) * 1e-2 : 1e-2;
    const auto at = [&](double y) {
      value = y;
      return modulusOn(shifted, q, v);
    };
    // The five-point rule: an error of order step^4.
    h[j] = (8.0 * (at(x + step) - at(x - step)) - (at(x + 2.0 * step) - at(x - 2.0 * step))) / (12.0 * step);
    value = x;
  }
  return chainRule(eos, e.r, Partials{h[0], h[1], h[2], h[3]}, t);
}

}  // namespace

double pressureSigma(const Eos& eos, const Matrix7& covariance, double v, double t) {
  return std::sqrt(pressureVariance(eos, covariance, v, t));
}

double pressureSigmaWithVolumeSigma(const Eos& eos, const Matrix7& covariance, double v, double sigmaV, double t) {
  const double variance = pressureVariance(eos, covariance, v, t);
  if (sigmaV == 0.0) return std::sqrt(variance);
  const double fromVolume = -bulkModulusAt(eos, v, t) / v * sigmaV;  // dP/dV = -K/V
  return std::sqrt(variance + fromVolume * fromVolume);
}

Matrix7 derivedQuantityCovariance(const Eos& eos, const Matrix7& covariance, double p, double t, SearchWork* work) {
  constexpr Quantity kThree[] = {kVolume, kBulkModulus, kBulkModulusPrime};
  return propagated(pressureDifferences(eos, kThree, p, t, work), covariance, 3);
}

Matrix7 pressureQuantityCovariance(const Eos& eos, const Matrix7& covariance, double p, double sigmaP, double t,
                                   SearchWork* work) {
  constexpr Quantity kThree[] = {kVolume, kBulkModulus, kBulkModulusPrime};
  Matrix7 d = pressureDifferences(eos, kThree, p, t, work);
  const Isotherm e = isothermAt(eos, t, work);
  const double v = volumeOn(e, p);
  // K'' at constant P: dK''/dq = (dK''/dq at V) + (dK''/dV)(dV/dq at P), with
  // dK''/dV = -K''' K/V and dV/dq = (dP/dq) V/K: dK''/dq at V less K''' dP/dq.
  // Of V0, K0 and K', as the other rows.
  const std::array<double, kParamCount> atVolume = modulusGradient(eos, e, kBulkModulusSecond, v, t, covariance);
  const std::array<double, kParamCount> g = pressureDerivatives(eos, v, t);
  const double third = bulkModulusThirdOn(e, v);
  for (int j = 0; j < kPerturbed; ++j) d[kBulkModulusSecond][j] = atVolume[j] - third * g[j];
  Matrix7 m = propagated(d, covariance, kQuantities);
  if (sigmaP == 0.0) return m;
  // Along the isotherm: dV/dP = -V/K, dK/dP = K', dK'/dP = K'', dK''/dP = K'''.
  addArgumentVariance(m, {-v / bulkModulusOn(e, v), bulkModulusPrimeOn(e, v), bulkModulusSecondOn(e, v), third},
                      sigmaP);
  return m;
}

Matrix7 volumeQuantityCovariance(const Eos& eos, const Matrix7& covariance, double v, double sigmaV, double t) {
  const Isotherm e = isothermAt(eos, t);
  Matrix7 d{};
  d[0] = pressureDerivatives(eos, v, t);
  for (const Quantity q : {kBulkModulus, kBulkModulusPrime, kBulkModulusSecond})
    d[q] = modulusGradient(eos, e, q, v, t, covariance);
  Matrix7 m = propagated(d, covariance, kQuantities);
  if (sigmaV == 0.0) return m;
  const double kOverV = bulkModulusOn(e, v) / v;
  // Along the isotherm dX/dV = (dX/dP)(dP/dV) with dP/dV = -K/V.
  addArgumentVariance(m, {-kOverV, -(bulkModulusPrimeOn(e, v) * kOverV), -(bulkModulusSecondOn(e, v) * kOverV),
                          -(bulkModulusThirdOn(e, v) * kOverV)},
                      sigmaV);
  return m;
}

}  // namespace velkor
