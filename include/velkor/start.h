// Starting values for a fit, chosen from the data alone.
//
// Contract: pure, never throws; raw units (volumes, also for cell-edge data);
// every value finite; V0 and K0 positive when the data allow, so that the
// result passes parametersValid for any data with a positive volume.
#pragma once

#include <span>

#include "velkor/data.h"
#include "velkor/eos.h"

namespace velkor {

// The EoS `shape` (family, order, thermal, tref, linear) with starting
// parameters chosen from `data`. The isotherm nearest Tref (points grouped by
// temperature, a new group after a gap of more than 5 K; all points for
// isothermal data) gives V0 and K0 from a least-squares polynomial V(P)
// (quadratic from 4 points on, else linear): V0 = V(0) and K0 = -V0 / V'(0)
// when V'(0) < 0; otherwise V0 is the largest volume and K0 stays 100. K'
// starts at 4; K'' at the value a third-order truncation implies
// (withImpliedValues), also for order 4. For P-V-T data with two or more
// isotherms, alpha0 is the slope of ln V0 against T over the isotherms and
// dK/dT the slope of their K0 against T; alpha1 starts at 0.
Eos startingEos(std::span<const DataPoint> data, const Eos& shape);

}  // namespace velkor
