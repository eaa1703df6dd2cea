// The checks of one completed fit: its scatter against its sigmas, the runs of
// signs of its residuals, its AICc and a datum that carries its weight; and
// the fit the sigmas of the data set are judged on. They read the refinement
// alone, so a P-V fit and an E-V fit are checked alike.
#pragma once

#include <span>
#include <vector>

#include "velkor/compare.h"

namespace velkor {

// S against chi-squared with N - n degrees of freedom; kNotJudged with unit
// weights or for a fit that did not complete. The note is left to the texts.
ScatterCheck scatterCheck(const Refinement& result);

// The converged fit with the lowest weighted chi-squared S/(N - n) (of equals
// the one with more refined parameters, then the first): the one that leaves
// the least misfit in its scatter per degree of freedom, whatever its family;
// -1 with unit weights or when none converged. Rows of a P-V or an E-V
// comparison.
template <class Row>
int sigmaReference(const std::vector<Row>& rows);

// The runs test on the signs of the residuals in order of `order` (the
// pressure of each datum, or its volume; equal values in data order); with
// `groups` (the data's indices, each isotherm a group) the runs are counted
// within each group and summed. Not made for a fit that did not complete. A
// request to stop (`cancel`) cuts the probability short (not-a-number).
RunsCheck runsCheck(std::span<const double> order, const Refinement& result,
                    const std::vector<std::vector<std::size_t>>& groups, const CancelFlag* cancel = nullptr);

// AICc of a converged fit in the given form (not-a-number otherwise, or where
// its correction divides by N - k - 1 <= 0, or a logarithm of S <= 0).
double aiccOf(const Refinement& result, AiccForm form);

// The datum of a completed fit whose weight is more than kDominantWeightShare
// of the sum, without its note; not found for a fit that did not complete or
// has fewer than two data.
DominantWeight dominantWeightOf(const Refinement& result);

}  // namespace velkor
