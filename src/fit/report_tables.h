// The tables of the final fit report: the residuals of every datum (paged by 20
// on the console), the fit statistics, and the correlation and
// variance-covariance matrices of the refined parameters.
#pragma once

#include "fit/engine.h"
#include "console/console.h"
#include "text/layout.h"
#include "state/run_state.h"

namespace velkor {

inline constexpr Layout kFitPause{"/TR50,' INPUT <CR> TO CONTINUE',$"};
inline constexpr int kResidualPage = 20;

// Heading and one row per datum with the pcalc and weight of the last cycle; a
// pause after every 20th row and once more after the last.
void writeResidualTable(RunState& s, Console& c);
void writeStatistics(RunState& s, Console& c, int n, const FitStatistics& st);
// scale multiplies the printed variance-covariance elements; rescaled picks its title.
void writeMatrices(RunState& s, Console& c, const FitOutcome& o, double scale, bool rescaled);

}  // namespace velkor
