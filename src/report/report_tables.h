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

// The final parameter table: its heading, a row per parameter (label, refined
// 0 or 1, value, shift, ESD, shift/ESD), the note on the scaling of its ESDs,
// and the warning of a refinement that ran out of cycles before it.
inline constexpr Layout kFinalHeading{
    "/TR20,'RESULTS AFTER FINAL REFINEMENT CYCLE'/"
    "' PARA REF',TR9,' NEW',TR12,'SHIFT',TR12,'E.S.D. ',TR6,'SHIFT/ERROR'"};
inline constexpr Layout kParameterRow{"TR1,A5,TR3,I1,TR1,3(TR5,F10.5,TR2),F15.6"};
inline constexpr Layout kRescaledNote{"TR5,'( ESD''S RESCALED BY W-CHI^2)'"};
inline constexpr Layout kNotRescaledNote{"TR5,'(ESD''S NOT RESCALED)'"};
inline constexpr Layout kNoConvergence{"//' ****WARNING****NO CONVERGENCE AFTER ',I2,' REFINEMENT CYCLES'"};
const Layout& scaleNote(bool rescaled);

// The correlation matrix: its heading with the labels and a row per refined
// parameter, the correlations in per cent (at most six; seven continue on a
// line of their own, writeMatrices).
inline constexpr Layout kCorrelationHeading{"//TR3,'CORRELATION COEFFICIENTS (IN %)'/'  VARIABLE',6(TR5,A5)"};
inline constexpr Layout kCorrelationRow{"TR4,A5,':',6F10.2"};
// The correlations in per cent, formed from the unscaled inverse as the
// refinement left it: 100 A^-1_ij / sqrt(A^-1_ii) / sqrt(A^-1_jj).
RefinedMatrix percentCorrelation(const Refinement& o);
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
