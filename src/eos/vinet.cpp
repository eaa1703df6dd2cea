#include "eos/vinet.h"

#include <cmath>

namespace velkor {

double vinetPressure(double v, const Reference& r) {
  const double ratio = r.v0 / v;
  const double x = std::pow(ratio, -kOneThird);
  return 3.0 * r.k0 * (1.0 - x) / x / x * std::exp(1.5 * (r.kp - 1.0) * (1.0 - x));
}

Partials vinetPartials(double v, const Reference& r) {
  const double ratio = r.v0 / v;
  const double k = r.k0;
  const double x = std::pow(ratio, -kOneThird);
  const double e = 1.0 - x;
  const double eta = 1.5 * (r.kp - 1.0);
  const double ex = std::exp(eta * e);
  // dP/dx; x depends on V0 as (V/V0)^(1/3).
  const double px = 3.0 * k * (-2.0 * e * ex / (x * x * x) - eta * e * ex / (x * x) - ex / (x * x));
  return {-kOneThird * std::pow(r.v0, -kFourThirds) * std::pow(v, kOneThird) * px,
          3.0 * e * ex / (x * x),
          4.5 * k * (e * e) * ex / (x * x),
          0.0};
}

double vinetStrain(double x) { return std::pow(x, kOneThird); }

double vinetNormalizedPressure(double f, double p) { return std::log(p * f * f / 3.0 / (1.0 - f)); }

double vinetNormalizedPressureModel(double f, const Reference& r) {
  return std::log(r.k0) + 1.5 * (r.kp - 1.0) * (1.0 - f);
}

}  // namespace velkor
