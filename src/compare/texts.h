// The words of a comparison: how each fit ended, the verdict of each test and
// of each family's order, the notes on scatter and runs, the AICc rule. Every
// door shows these strings as they are, so there is one wording of each.
#pragma once

#include <string>
#include <vector>

#include "velkor/compare.h"

namespace velkor {

// The end's name (fitEndName, velkor/fit.h), or "start not valid" for a row
// whose start was not valid and no fit was made.
std::string endWords(const FitResult& result, bool startValid);

// The verdict of one test; rows for the names and the AICc of a test not made.
std::string testVerdict(const OrderTest& test, const std::vector<CompareRow>& rows);

// "Birch-Murnaghan: order 3 (BM2 -> BM3 significant, P = 0.0042; ...)".
std::string choiceVerdict(const OrderChoice& choice, const std::vector<OrderTest>& tests);

// The note of a scatter far from its sigmas, empty otherwise.
std::string scatterNote(const ScatterCheck& check, double chi2w, int freedom);

// The note of a runs test that is significant or could not be made, empty otherwise.
std::string runsNote(const RunsCheck& check);

// "lowest AICc: BM2; within 2 of it: M, BM3, V".
std::string aiccVerdict(const std::vector<CompareRow>& rows, int best);

// The formula of AICc used and what it assumes.
std::string aiccRule(bool unitWeights);

// The notes on the whole comparison.
std::vector<std::string> comparisonNotes(const CompareProblem& problem);

}  // namespace velkor
