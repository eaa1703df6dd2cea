// The checks of one completed fit: its scatter against its sigmas, the runs of
// signs of its residuals, and its AICc; and the fit the sigmas of the data set
// are judged on.
#pragma once

#include <span>
#include <vector>

#include "velkor/compare.h"

namespace velkor {

// S against chi-squared with N - n degrees of freedom; kNotJudged with unit
// weights or for a fit that did not complete. The note is left to the texts.
ScatterCheck scatterCheck(const FitResult& result);

// The converged fit with the lowest weighted chi-squared S/(N - n) (of equals
// the one with more refined parameters, then the first): the one that leaves
// the least misfit in its scatter per degree of freedom, whatever its family;
// -1 with unit weights or when none converged.
int sigmaReference(const std::vector<CompareRow>& rows);

// The runs test on the signs of the residuals in order of pressure (equal
// pressures in data order); with `isotherms` (the data's indices, each
// isotherm a group) the runs are counted within each group and summed. Not
// made for a fit that did not complete.
RunsCheck runsCheck(std::span<const DataPoint> data, const FitResult& result,
                    const std::vector<std::vector<std::size_t>>& isotherms);

// AICc of a converged fit in the given form (not-a-number otherwise, or where
// its correction divides by N - k - 1 <= 0, or a logarithm of S <= 0).
double aiccOf(const FitResult& result, AiccForm form);

}  // namespace velkor
