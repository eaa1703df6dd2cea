// Starting values of an E(V) from the data: the minimum of a least-squares
// polynomial in x = V^(-2/3).
//
// Why x. The Birch-Murnaghan strain f = ((V0/V)^(2/3) - 1)/2 = (x/x0 - 1)/2,
// x0 = V0^(-2/3), is linear in x, and its energy of order 3,
// E = E0 + (9/2) K0 V0 f^2 (1 + (K' - 4) f), is a cubic in x (order 2 a
// quadratic). The four coefficients of a cubic and E0, V0, K0, K' determine
// each other wherever the cubic has a minimum, so the least-squares cubic is
// the least-squares third-order Birch-Murnaghan curve (and the quadratic the
// second-order one); for the other forms the cubic is a close start, their
// energies differing from it at third order in f and beyond.
//
// The relations. With x = x0 (1 + 2f), d/dx = (1/(2 x0)) d/df, and
// dE/df = 9 K0 V0 (f + (3/2)(K' - 4) f^2):
//   p'(x0) = 0,
//   p''(x0)  = 9 K0 V0 / (4 x0^2)               so K0 = (4/9) x0^2 p''(x0) / V0,
//   p'''(x0) = 27 K0 V0 (K' - 4) / (8 x0^3)     so K' = 4 + (2/3) x0 p'''(x0) / p''(x0),
// and V0 = x0^(-3/2), E0 = p(x0).
//
// The numerics. Over volumes within 6 % of V0, x varies by 4 % either side of
// its mean, so the columns 1, x, x^2, x^3 of the least-squares problem are
// nearly parallel: their condition number is about 3e7 at 7 to 11 points,
// which the normal equations square to 1e15, leaving one or two of the sixteen
// digits. In xi = (x - c)/s, centred on the middle c of the sampled x and
// scaled by their half-range s so that xi runs over [-1, 1], the powers of xi
// are well apart (condition about 7), and a Householder QR solves the problem
// without squaring even that. The energies are taken from the lowest one
// before the fit: total energies of some -1000 eV vary by some 0.01 eV over a
// curve, and the difference of two energies within a factor 2 of each other is
// exact, so the fit sees the variation with all its digits.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "eos/family.h"
#include "velkor/energy.h"

namespace velkor {

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();
constexpr int kMaxDegree = 3;

std::string number(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}

std::string formName(const Eos& shape) {
  std::string_view name = familyName(shape.family);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string text(name);
  if (familyOf(shape.family).hasOrder) text += " order " + std::to_string(shape.order);
  return text;
}

// E0 and the values of the order (V0, K0, and K', K'' up to the order).
// 0 for a form outside the family table.
int parameterCount(const Eos& shape) {
  const std::optional<OrderParameters> order = parametersOfOrder(shape.family, shape.order);
  return order ? order->values + 1 : 0;
}

std::string parameterList(int count) {
  constexpr std::array<const char*, kEnergyParamCount> kNames{"E0", "V0", "K0", "K'", "K''"};
  std::string text;
  for (int i = 0; i < count && i < kEnergyParamCount; ++i) text += (i > 0 ? ", " : "") + std::string(kNames[i]);
  return text;
}

const char* polynomialName(int degree) { return degree == 3 ? "cubic" : "quadratic"; }

// The K' of an E(V) that is a quadratic in x: p''' = 0 in the relation below.
constexpr double kQuadraticKp = 4.0;

// The cubic, but the quadratic where there are only three points (the forms of
// three parameters) or where the form is itself the quadratic: three
// parameters and the fixed K' of 4 (second-order Birch-Murnaghan), whose
// least-squares curve the quadratic is. (The cubic would be the third-order
// curve, with another minimum; for second-order Natural Strain, K' = 2, the
// cubic follows the data's asymmetry and gives V0 some 250 times closer.)
int degreeFor(const Eos& shape, int count, std::size_t points) {
  if (points < 4) return 2;
  if (count == 3 && familyOf(shape.family).orderTwoKp == kQuadraticKp) return 2;
  return kMaxDegree;
}

// The coefficients d0 .. d3 of p(xi) = d0 + d1 xi + d2 xi^2 + d3 xi^3 (d3 = 0
// for a quadratic) minimizing the sum of (p(xi_i) - y_i)^2, by Householder QR
// of the N x (degree + 1) matrix of powers; empty when a column has nothing
// left after the reflections of those before it (too few different xi).
std::optional<std::array<double, kMaxDegree + 1>> leastSquares(const std::vector<double>& xi, std::vector<double> y,
                                                               int degree) {
  const std::size_t n = xi.size();
  const int m = degree + 1;
  std::vector<std::vector<double>> a(m, std::vector<double>(n));  // by columns
  for (std::size_t i = 0; i < n; ++i) {
    double power = 1.0;
    for (int j = 0; j < m; ++j) {
      a[j][i] = power;
      power *= xi[i];
    }
  }
  std::array<double, kMaxDegree + 1> diagonal{};
  for (int k = 0; k < m; ++k) {
    double norm = 0.0;
    for (std::size_t i = k; i < n; ++i) norm += a[k][i] * a[k][i];
    norm = std::sqrt(norm);
    if (!(norm > 0.0)) return std::nullopt;
    // The reflection that takes column k below the diagonal to alpha e_k, alpha
    // of the sign opposite to a(k, k) so that v = a - alpha e_k does not cancel.
    const double alpha = a[k][k] > 0.0 ? -norm : norm;
    a[k][k] -= alpha;
    double vv = 0.0;
    for (std::size_t i = k; i < n; ++i) vv += a[k][i] * a[k][i];
    auto reflect = [&](std::vector<double>& column) {
      double dot = 0.0;
      for (std::size_t i = k; i < n; ++i) dot += a[k][i] * column[i];
      const double factor = 2.0 * dot / vv;
      for (std::size_t i = k; i < n; ++i) column[i] -= factor * a[k][i];
    };
    for (int j = k + 1; j < m; ++j) reflect(a[j]);
    reflect(y);
    diagonal[k] = alpha;
  }
  // R d = (Q' y)(0 .. m-1), R above the diagonal in a, its diagonal apart.
  std::array<double, kMaxDegree + 1> d{};
  for (int k = m - 1; k >= 0; --k) {
    double sum = y[k];
    for (int j = k + 1; j < m; ++j) sum -= a[j][k] * d[j];
    d[k] = sum / diagonal[k];
  }
  return d;
}

std::size_t differentVolumes(std::span<const EnergyPoint> points) {
  std::vector<double> v;
  for (const EnergyPoint& p : points) v.push_back(p.v);
  std::sort(v.begin(), v.end());
  return static_cast<std::size_t>(std::unique(v.begin(), v.end()) - v.begin());
}

EnergyStart refused(const Eos& shape, std::string why) {
  Eos eos = shape;
  for (int j = kV0; j <= kKpp; ++j) eos.params[j] = kUndefined;
  return {{eos, kUndefined}, std::move(why)};
}

// The parameters beyond V0, K0 and K': K' of order 2 and K'' as a third-order
// truncation implies them (order 4 included); Murnaghan and Vinet have no K''.
void completeParameters(Eos& eos) {
  eos.params[kKpp] = 0.0;
  const int order = eos.order;
  if (order == 4) eos.order = 3;
  eos = withImpliedValues(eos);
  eos.order = order;
}

}  // namespace

EnergyStart energyStart(std::span<const EnergyPoint> points, const Eos& shape) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string which = "point " + std::to_string(i + 1);
    if (!(std::isfinite(points[i].v) && points[i].v > 0.0))
      return refused(shape, which + " has a volume that is not a positive number");
    if (!std::isfinite(points[i].e)) return refused(shape, which + " has an energy that is not a number");
  }
  const int count = parameterCount(shape);
  if (count == 0) return refused(shape, "there is no such EoS (its family or order is outside the table)");
  const std::string form = formName(shape);
  if (points.size() < static_cast<std::size_t>(count))
    return refused(shape, "too few points for the E(V) of " + form + ": " + std::to_string(points.size()) +
                              " given, and its " + std::to_string(count) + " parameters (" + parameterList(count) +
                              ") need at least " + std::to_string(count));
  const std::size_t different = differentVolumes(points);
  if (different < static_cast<std::size_t>(count))
    return refused(shape, "too few different volumes for the E(V) of " + form + ": the " +
                              std::to_string(points.size()) + " points have " + std::to_string(different) +
                              ", and its " + std::to_string(count) + " parameters need at least " +
                              std::to_string(count));

  // The polynomial: its degree, the variable xi and the energies from the lowest.
  const int degree = degreeFor(shape, count, points.size());
  double xLow = std::numeric_limits<double>::infinity();
  double xHigh = -xLow;
  double vLow = xLow;
  double vHigh = -xLow;
  double eLowest = xLow;
  std::vector<double> x;
  for (const EnergyPoint& p : points) {
    x.push_back(std::pow(p.v, -kTwoThirds));
    xLow = std::min(xLow, x.back());
    xHigh = std::max(xHigh, x.back());
    vLow = std::min(vLow, p.v);
    vHigh = std::max(vHigh, p.v);
    eLowest = std::min(eLowest, p.e);
  }
  const double centre = (xLow + xHigh) / 2.0;
  const double scale = (xHigh - xLow) / 2.0;
  std::vector<double> xi;
  std::vector<double> y;
  for (std::size_t i = 0; i < points.size(); ++i) {
    xi.push_back((x[i] - centre) / scale);
    y.push_back(points[i].e - eLowest);
  }
  const std::string polynomial = std::string("the least-squares ") + polynomialName(degree) + " in V^(-2/3)";
  const std::string noMinimum =
      "the energies have no minimum: " + polynomial + " has no point of zero slope and positive curvature";
  const auto fitted = leastSquares(xi, std::move(y), degree);
  if (!fitted) return refused(shape, noMinimum);
  const auto [d0, d1, d2, d3] = *fitted;

  // p'(xi) = d1 + 2 d2 xi + 3 d3 xi^2 = 0 at xi = (-d2 +- sqrt(r))/(3 d3),
  // r = d2^2 - 3 d1 d3, where p'' = 2 d2 + 6 d3 xi = +-2 sqrt(r): the minimum is
  // the root with +, and none when r <= 0. Formed without cancellation: with
  // d2 > 0 as -d1/(d2 + sqrt(r)) (the product of the roots is d1/(3 d3)), which
  // is also the minimum of a quadratic (d3 = 0, sqrt(r) = d2); otherwise as
  // (sqrt(r) - d2)/(3 d3), a sum of two non-negative terms.
  const double r = d2 * d2 - 3.0 * d1 * d3;
  if (!(r > 0.0)) return refused(shape, noMinimum);
  const double root = std::sqrt(r);
  double xi0;
  if (d2 > 0.0) {
    xi0 = -d1 / (d2 + root);
  } else if (d3 != 0.0) {
    xi0 = (root - d2) / (3.0 * d3);
  } else {
    return refused(shape, noMinimum);
  }
  const double x0 = centre + scale * xi0;
  const double v0 = std::pow(x0, -1.5);
  if (!(v0 >= vLow && v0 <= vHigh))
    return refused(shape, "the minimum of " + polynomial + " lies at V = " + number(v0) +
                              ", outside the volumes sampled (" + number(vLow) + " to " + number(vHigh) + ")");

  // In x: p'' = 2 sqrt(r) / s^2 and p''' = 6 d3 / s^3, so (2/3) x0 p'''/p'' = 2 (x0/s) d3 / sqrt(r).
  const double curvature = 2.0 * root / (scale * scale);
  Eos eos = shape;
  eos.params[kV0] = v0;
  eos.params[kK0] = 4.0 / 9.0 * (x0 * x0) * curvature / v0;
  eos.params[kKp] = 4.0 + 2.0 * (x0 / scale) * d3 / root;
  completeParameters(eos);
  const double e0 = eLowest + (d0 + xi0 * (d1 + xi0 * (d2 + xi0 * d3)));
  return {{eos, e0}, {}};
}

}  // namespace velkor
