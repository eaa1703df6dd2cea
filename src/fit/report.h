// The fit report: everything a run of the refinement engine prints, with its
// layouts and destinations. The parameter table of every cycle goes to the log;
// an error stop writes only its message; a completed run adds the final table,
// the residuals (paged by 20 on the console), the statistics and, for more than
// one refined parameter, the correlation and variance-covariance matrices.
#pragma once

#include "fit/engine.h"
#include "console/console.h"
#include "state/run_state.h"

namespace velkor {

// Writes the whole report of the outcome; reads pcalc and weight of the data.
void writeFitReport(const RunState& s, Console& c, const FitOutcome& o);

}  // namespace velkor
