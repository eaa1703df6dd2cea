// Test support: the result of a fit that ended without a table to report, as
// the writers of its stop message read it.
#pragma once

#include "velkor/fit.h"

namespace velkor::testing {

// A result that ended as `end`; for a sigma error the datum named and whether
// its weight came from sigma P alone, for a CHOLESKI error the routine's flag.
inline FitResult stopped(FitEnd end, int datum = 0, bool pressureOnly = false,
                         CholeskiStatus status = CholeskiStatus::kInverted) {
  FitResult r;
  r.end = end;
  r.sigmaDatum = datum;
  r.sigmaFromPressureOnly = pressureOnly;
  r.choleski = status;
  return r;
}

}  // namespace velkor::testing
