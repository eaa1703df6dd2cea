// The fit report: everything a fit's result shows, with its layouts and
// destinations. The parameter table of every cycle goes to the log; an error
// stop writes only its message; a completed fit adds the final table, the
// residuals (paged by 20 on the console), the statistics and, for more than one
// refined parameter, the correlation and variance-covariance matrices. It
// formats the result and computes nothing.
#pragma once

#include <array>
#include <span>
#include <string>

#include "console/console.h"
#include "velkor/fit.h"

namespace velkor {

// Writes the whole report of the result of a fit of `data`, the parameters
// under their console labels and in display units (velkor/families.h).
void writeFitReport(std::span<const DataPoint> data, Console& c, const FitResult& result);

// The message of a stopped fit, to the console (and the log where it goes there).
void writeErrorStop(Console& c, const FitResult& result);

}  // namespace velkor
