// Starting values from the data: V0 and K0 from a polynomial V(P) of the
// isotherm nearest Tref, the thermal parameters from the trend of V0 and K0
// over the isotherms.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/isotherms.h"
#include "velkor/start.h"

namespace velkor {

namespace {

using Point = IsothermPoint;

// Least-squares polynomial coefficients, lowest power first, from the normal
// equations by Gauss-Jordan elimination with partial pivoting; nullopt when the
// system is singular.
// The least-squares polynomial of `degree` through the pairs (x, y) that
// visit(f) hands to f one after another.
template <class Visit>
std::optional<std::vector<double>> polynomialFit(Visit visit, int degree) {
  const int m = degree + 1;
  std::vector<std::vector<double>> a(m, std::vector<double>(m, 0.0));
  std::vector<double> b(m, 0.0);
  // The sums of x^e (e up to 2 degree) and of y x^e, the powers by products.
  visit([&](double x, double y) {
    std::array<double, 5> power{1.0};
    for (int e = 1; e < 2 * m - 1; ++e) power[e] = power[e - 1] * x;
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < m; ++j) a[i][j] += power[i + j];
      b[i] += y * power[i];
    }
  });
  for (int i = 0; i < m; ++i) {
    int pivot = i;
    for (int r = i + 1; r < m; ++r) {
      if (std::fabs(a[r][i]) > std::fabs(a[pivot][i])) pivot = r;
    }
    std::swap(a[i], a[pivot]);
    std::swap(b[i], b[pivot]);
    if (!(a[i][i] != 0.0)) return std::nullopt;
    for (int r = 0; r < m; ++r) {
      if (r == i) continue;
      const double k = a[r][i] / a[i][i];
      for (int c = 0; c < m; ++c) a[r][c] -= k * a[i][c];
      b[r] -= k * b[i];
    }
  }
  std::vector<double> c(m);
  for (int i = 0; i < m; ++i) c[i] = b[i] / a[i][i];
  for (const double x : c) {
    if (!std::isfinite(x)) return std::nullopt;
  }
  return c;
}

std::optional<std::vector<double>> polynomialFit(const std::vector<double>& xs, const std::vector<double>& ys,
                                                 int degree) {
  return polynomialFit(
      [&](const auto& f) {
        for (std::size_t k = 0; k < xs.size(); ++k) f(xs[k], ys[k]);
      },
      degree);
}

// V0 and K0 of one isotherm: V0 = V(0) and K0 = -V0 / V'(0) of a quadratic
// (from 4 points on, else linear) V(P); the largest volume, and no K0, when
// the pressures do not spread or V does not fall with P.
struct ZeroPressure {
  double v0;
  std::optional<double> k0;
};

// V0 and K0 of a polynomial V(P) through the points (p, v) that visit(f)
// hands to f, `count` of them. It reads them where they are: the points of an
// isothermal data set are not copied for it.
template <class Visit>
ZeroPressure zeroPressure(Visit visit, std::size_t count) {
  double largest = 0.0, low = 0.0, high = 0.0;
  bool first = true;
  visit([&](double p, double v) {
    if (first || v > largest) largest = v;
    if (first || p < low) low = p;
    if (first || p > high) high = p;
    first = false;
  });
  if (count < 2 || !(high - low > 0.0)) return {largest, std::nullopt};
  const auto c = polynomialFit(visit, count >= 4 ? 2 : 1);
  if (!c || !((*c)[1] < 0.0) || !((*c)[0] > 0.0)) return {largest, std::nullopt};
  return {(*c)[0], -(*c)[0] / (*c)[1]};
}

ZeroPressure zeroPressure(const std::vector<Point>& points) {
  return zeroPressure(
      [&](const auto& f) {
        for (const Point& q : points) f(q.p, q.v);
      },
      points.size());
}

double meanTemperature(const std::vector<Point>& group) {
  double sum = 0.0;
  for (const Point& q : group) sum += q.t;
  return sum / static_cast<double>(group.size());
}

}  // namespace

Eos startingEos(std::span<const DataPoint> data, const Eos& shape) {
  Eos eos = shape;
  eos.params = {1.0, 100.0, 4.0, 0.0, 0.0, 0.0, 0.0};
  if (!shape.thermal) {
    // One isotherm, the usable points in the order of the data, read in place.
    std::size_t count = 0;
    for (const DataPoint& d : data) count += usablePoint(d) ? 1 : 0;
    if (count > 0) {
      const ZeroPressure z = zeroPressure(
          [&](const auto& f) {
            for (const DataPoint& d : data)
              if (usablePoint(d)) f(d.pressure, d.volume);
          },
          count);
      eos.params[kV0] = z.v0;
      if (z.k0) eos.params[kK0] = *z.k0;
    }
  }
  const std::vector<Point> points = shape.thermal ? usablePoints(data) : std::vector<Point>{};
  if (!points.empty()) {
    const std::vector<std::vector<Point>> groups = isotherms(points);
    std::vector<double> temperature;
    for (const auto& g : groups) temperature.push_back(shape.thermal ? meanTemperature(g) : shape.tref);
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < groups.size(); ++i) {
      if (std::fabs(temperature[i] - shape.tref) < std::fabs(temperature[nearest] - shape.tref)) nearest = i;
    }
    const ZeroPressure z = zeroPressure(groups[nearest]);
    eos.params[kV0] = z.v0;
    if (z.k0) eos.params[kK0] = *z.k0;
    if (shape.thermal && groups.size() >= 2) {
      std::vector<double> ts, logV, kts, ks;
      for (std::size_t i = 0; i < groups.size(); ++i) {
        const ZeroPressure zi = zeroPressure(groups[i]);
        ts.push_back(temperature[i]);
        logV.push_back(std::log(zi.v0));
        if (zi.k0) {
          kts.push_back(temperature[i]);
          ks.push_back(*zi.k0);
        }
      }
      if (const auto slope = polynomialFit(ts, logV, 1)) eos.params[kAlpha0] = (*slope)[1];
      if (ks.size() >= 2) {
        if (const auto slope = polynomialFit(kts, ks, 1)) eos.params[kDKdT] = (*slope)[1];
      }
    }
  }
  // K'' of order 4 starts where a third-order truncation puts it.
  Eos third = eos;
  if (third.order == 4) third.order = 3;
  third = withImpliedValues(third);
  eos.params[kKp] = third.params[kKp];
  eos.params[kKpp] = third.params[kKpp];
  return eos;
}

}  // namespace velkor
