// The tables of the final fit report: the residuals of every datum (paged by 20
// on the console), the fit statistics, and the correlation and
// variance-covariance matrices of the refined parameters.
#pragma once

#include <span>

#include "text/layout.h"
#include "text/sink.h"
#include "velkor/fit.h"

namespace velkor {

inline constexpr Layout kFitPause{"/TR50,' INPUT <CR> TO CONTINUE',$"};
inline constexpr int kResidualPage = 20;
// Weights of this and more print in millions.
inline constexpr double kMegaWeight = 1e9;

// Heading and one row per datum with the pcalc and weight of the last cycle; a
// pause after every 20th row and once more after the last.
void writeResidualTable(Sink& sink, std::span<const DataPoint> data, const FitResult& o);
void writeStatistics(Sink& sink, const FitResult& o);
// The correlations in per cent and the variance-covariance matrix in display
// units, its title saying whether the ESDs were rescaled; the parameters under
// their labels, V0 under the edge's "ao   " when edgeLabel.
void writeMatrices(Sink& sink, const FitResult& o, bool edgeLabel);

}  // namespace velkor
