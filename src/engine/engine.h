// The refinement engine behind fit() (velkor/fit.h): weighted non-linear least
// squares of an EoS against data points, with the observed pressure as the
// observation. Each Gauss-Newton cycle evaluates the model pressure and the
// weight of every datum, accumulates the normal equations datum by datum from
// the analytic derivatives, inverts the normal matrix with CHOLESKI and
// applies the shifts. It reads its problem and returns its result; it keeps
// nothing and writes nowhere else.
#pragma once

#include "velkor/fit.h"

namespace velkor {

// A shown ESD above this prints as TOO LARGE in the cycle tables.
inline constexpr double kTooLargeEsd = 100000.0;

}  // namespace velkor
