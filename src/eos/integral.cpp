// The integral of V dP from zero to P along an isotherm. V is known only through
// the volume search, so the integral is refined numerically: the trapezoid rule
// on 1, 2, 4, ... equal intervals (each refinement adds the midpoints of the
// last one), with Richardson's step to Simpson's rule, (4 S(2n) - S(n)) / 3,
// until two successive Simpson values agree to a relative 1e-6. Both previous
// estimates start at -1e30, so refinements 1 and 2 never pass the test and the
// smallest count is 3. An estimate that is not a number (a volume the search
// could not find) stays so in every refinement, so it is returned at once with
// the count of an integral that did not converge.
#include "eos/integral.h"

#include <cmath>

namespace velkor {

VolumeIntegral integrateVolume(double p, double v0, const std::function<double(double)>& volumeAt) {
  double previousTrapezoid = -1.0e30;
  double previousSimpson = -1.0e30;
  double trapezoid = 0.0;
  int newPoints = 1;
  double simpson = 0.0;
  for (int j = 1; j <= kMaxRefinements; ++j) {
    if (j == 1) {
      trapezoid = 0.5 * p * (volumeAt(p) + v0);
      newPoints = 1;
    } else {
      // The midpoints of the current intervals, h/2, 3h/2, ..., by repeated addition.
      const double h = p / newPoints;
      double x = 0.5 * h;
      double sum = 0.0;
      for (int k = 0; k < newPoints; ++k) {
        sum = sum + volumeAt(x);
        if (std::isnan(sum)) break;  // the rest cannot change a NaN
        x = x + h;
      }
      trapezoid = 0.5 * (trapezoid + p * sum / newPoints);
      newPoints = 2 * newPoints;
    }
    simpson = (4.0 * trapezoid - previousTrapezoid) / 3.0;
    // A NaN estimate stays NaN in every later refinement and never passes the
    // test: the result is that of the 16th refinement already.
    if (std::isnan(simpson)) return {simpson, kMaxRefinements + 1};
    if (std::fabs(simpson - previousSimpson) < 1.0e-6 * std::fabs(previousSimpson)) return {simpson, j};
    previousSimpson = simpson;
    previousTrapezoid = trapezoid;
  }
  return {simpson, kMaxRefinements + 1};
}

VolumeIntegral integralOfVolume(const Eos& eos, double p, double t) {
  SearchWork work{kAnswerEvaluations};  // shared by every search of the integral
  return integrateVolume(p, eos.params[kV0], [&](double x) { return volumeAt(eos, x, t, &work); });
}

double murnaghanIntegral(double v0, double k0, double kp, double p) {
  const double d = std::pow(1.0 + kp * p / k0, 1.0 - 1.0 / kp);
  return (d - 1.0) * v0 / ((1.0 - 1.0 / kp) * kp / k0);
}

}  // namespace velkor
