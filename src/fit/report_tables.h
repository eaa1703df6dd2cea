// The tables of the final fit report: the residuals of every datum (paged by 20
// on the console), the fit statistics, and the correlation and
// variance-covariance matrices of the refined parameters.
#pragma once

#include "fit/engine.h"
#include "console/console.h"
#include "text/layout.h"
#include "state/run_state.h"

namespace velkor {

// A parameter row as the tables show it: in display units, and in linear mode
// the V0 row as the zero-pressure cell edge a0, with its ESD sV0 / (3 a0^2), the
// change of the edge in the cycle as its shift and shift / ESD as its ratio.
struct ShownRow {
  double value, shift, esd, ratio;
  bool tooLarge;  // the ESD in display units (before any edge conversion) above kTooLargeEsd
};
ShownRow shownRow(const RunState& s, const ParameterRow& row, int i);

inline constexpr Layout kFitPause{"/TR50,' INPUT <CR> TO CONTINUE',$"};
inline constexpr int kResidualPage = 20;

// Heading and one row per datum with the pcalc and weight of the last cycle; a
// pause after every 20th row and once more after the last.
void writeResidualTable(const RunState& s, Console& c);
void writeStatistics(const RunState& s, Console& c, int n, const FitStatistics& st);
// scale multiplies the printed variance-covariance elements; rescaled picks its title.
void writeMatrices(const RunState& s, Console& c, const FitOutcome& o, double scale, bool rescaled);

}  // namespace velkor
