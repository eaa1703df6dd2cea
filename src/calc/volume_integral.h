// The integral of V dP from zero to P along an isotherm. V is known only through
// the volume search, so the integral is refined numerically: the trapezoid rule
// on 1, 2, 4, ... equal intervals (each refinement adds the midpoints of the
// last one), with Richardson's step to Simpson's rule, (4 S(2n) - S(n)) / 3,
// until two successive Simpson values agree to a relative 1e-6. Both previous
// estimates start at -1e30, so refinements 1 and 2 never pass the test and the
// smallest count is 3. At most 16 refinements are made (65536 volumes); an
// integral that has not converged by then is returned with the count 17. An
// estimate that is not a number (a volume the search could not find) stays so
// in every refinement, so it is returned at once with the same count. The
// searches of one integral share the bound kAnswerEvaluations.
//
// For comparison, the Murnaghan integral in closed form:
//   V0 K0 / (K' - 1) [(1 + K' P / K0)^(1 - 1/K') - 1].
#pragma once

#include <functional>

#include "state/run_state.h"

namespace velkor {

inline constexpr int kMaxRefinements = 16;

struct VolumeIntegral {
  double value;     // the last Simpson estimate
  int refinements;  // refinements made, or kMaxRefinements + 1 without convergence
};

// volumeAt(p) is the integrand; the value at zero pressure is v0 itself.
VolumeIntegral integrateVolume(double p, double v0, const std::function<double(double)>& volumeAt);

// The integral for the current EoS at temperature t, with the parameter V0 at p = 0.
VolumeIntegral integrateVolume(const RunState& s, double p, double t);

double murnaghanIntegral(double v0, double k0, double kp, double p);

}  // namespace velkor
