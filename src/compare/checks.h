// The checks of one completed fit: its scatter against its sigmas, the runs of
// signs of its residuals, and its AICc.
#pragma once

#include <span>

#include "velkor/compare.h"

namespace velkor {

// S against chi-squared with N - n degrees of freedom; kNotJudged with unit
// weights or for a fit that did not complete. The note is left to the texts.
ScatterCheck scatterCheck(const FitResult& result);

// The runs test on the signs of the residuals in order of pressure (equal
// pressures in data order). Not made for a fit that did not complete.
RunsCheck runsCheck(std::span<const DataPoint> data, const FitResult& result);

// AICc of a converged fit (not-a-number otherwise, or where its correction
// divides by N - k - 1 <= 0).
double aiccOf(const FitResult& result);

}  // namespace velkor
