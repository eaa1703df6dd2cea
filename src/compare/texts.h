// The words of a comparison: how each fit ended, the verdict of each test and
// of each family's order, the notes on the sigmas, the scatter, the runs and
// the weights, the AICc rule. Every door shows these strings as they are, so
// there is one wording of each.
#pragma once

#include <string>
#include <vector>

#include "velkor/compare.h"

namespace velkor {

// "= P" with at least `digits` significant digits, and more where these would
// put the printed value on the other side of `level` than P itself (0.02496
// against 0.025 is "= 0.02496", not "= 0.0250"); a probability that
// underflows a double is "< 1e-300".
std::string probabilityWords(double p, double level, int digits);

// The end's name (fitEndName, velkor/fit.h), or "start not valid" for a row
// whose start was not valid and no fit was made.
std::string endWords(const FitResult& result, bool startValid);

// The verdict of one test, worded as a test of the lower order's constraint
// ("K' = 4 not rejected at 5 % (P = 0.50)"); rows for the names, the value
// order 2 implies and the AICc of a test not made.
std::string testVerdict(const OrderTest& test, const std::vector<CompareRow>& rows);

// "Birch-Murnaghan: order 2 (BM2 not rejected: BM2 -> BM3 P = 0.50, ...)".
std::string choiceVerdict(const OrderChoice& choice, const std::vector<OrderTest>& tests,
                          const std::vector<CompareRow>& rows);

// The note on the data set's sigmas, judged on `reference` (the check of its
// fit, chi2w and degrees of freedom): empty when its scatter is as expected.
std::string sigmaNote(const ScatterCheck& check, const CompareRow& reference, int freedom);

// The note of a fit whose scatter is far above its sigmas while that of the
// reference fit is not; empty otherwise.
std::string misfitNote(const CompareRow& row, const CompareRow& reference, int freedom);

// The note of a runs test that is significant or could not be made, empty otherwise.
std::string runsNote(const RunsCheck& check);

// The words of a datum that carries most of a fit's weight; `point` is that
// datum, `linear` whether the data are cell edges.
std::string dominantWeightNote(const DominantWeight& d, const DataPoint& point, bool linear);

// The note of a datum that carries most of the weight in the fits `fits`
// (their names; `every` when they are all the completed fits), from the check
// of the fit in which its share is least.
std::string dominantWeightComparisonNote(const DominantWeight& least, const DataPoint& point, bool linear,
                                         const std::vector<std::string>& fits, bool every);

// "lowest AICc: BM2; within 2 of it: M, BM3, V (AICc on the sigmas as given)".
std::string aiccVerdict(const std::vector<CompareRow>& rows, int best, AiccForm form);

// The formula of AICc used and what it assumes.
std::string aiccRule(AiccForm form);

// The notes on the rules of the whole comparison.
std::vector<std::string> comparisonNotes(const CompareProblem& problem);

}  // namespace velkor
