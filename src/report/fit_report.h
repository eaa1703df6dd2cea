// The fit report: everything a fit's result shows, with its layouts and
// destinations. The parameter table of every cycle goes to the log; an error
// stop writes only its message; a completed fit adds the final table, the
// residuals (paged by 20 on the console), the statistics and, for more than one
// refined parameter, the correlation and variance-covariance matrices. It
// formats the result and computes nothing. Each table is a section of the
// sink ("cycle", "final", "residuals", "statistics", "correlation",
// "covariance"; velkor/report.h).
#pragma once

#include <span>

#include "text/sink.h"
#include "velkor/fit.h"

namespace velkor {

// Writes the whole report of the result of a fit of `data`, the parameters
// under their console labels and in display units (velkor/families.h): V0
// under the edge's label "ao   " when edgeLabel, which the console takes from
// the kind its last parameter entry chose (a READ of cell edges alone does
// not relabel V0) and a door from the problem's cell-edge flag.
void writeFitReport(Sink& sink, std::span<const DataPoint> data, const FitResult& result, bool edgeLabel);

// The message of a stopped fit, to the console (and the log where it goes there).
void writeErrorStop(Sink& sink, const Refinement& result);

}  // namespace velkor
