// The words of a comparison: how each fit ended, the verdict of each test and
// of each family's order, the notes on the sigmas, the scatter, the runs and
// the weights, the AICc rule. Every door shows these strings as they are, so
// there is one wording of each. The functions of rows read the rows of a P-V
// comparison (CompareRow) or of an E-V one (EnergyCompareRow) alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velkor/compare.h"
#include "velkor/energy_compare.h"

namespace velkor {

// "= P" with at least `digits` significant digits, and more where these would
// put the printed value on the other side of `level` than P itself (0.02496
// against 0.025 is "= 0.02496", not "= 0.0250"); a probability that
// underflows a double is "< 1e-300".
std::string probabilityWords(double p, double level, int digits);

// The end's name (fitEndName, velkor/fit.h), or "start not valid" for a row
// whose start was not valid and no fit was made.
std::string endWords(const Refinement& result, bool startValid);

// The verdict of one test, worded as a test of the lower order's constraint
// ("K' = 4 not rejected at 5 % (P = 0.50)"); rows for the names, the value
// order 2 implies and the AICc of a test not made.
template <class Row>
std::string testVerdict(const OrderTest& test, const std::vector<Row>& rows);

// "Birch-Murnaghan: order 2 (BM2 not rejected: BM2 -> BM3 P = 0.50, ...)".
template <class Row>
std::string choiceVerdict(const OrderChoice& choice, const std::vector<OrderTest>& tests,
                          const std::vector<Row>& rows);

// The note on the data set's sigmas, judged on `reference` (the check of its
// fit, chi2w and degrees of freedom): empty when its scatter is as expected.
template <class Row>
std::string sigmaNote(const ScatterCheck& check, const Row& reference, int freedom);

// The note of a fit whose scatter is far above its sigmas while that of the
// reference fit is not; empty otherwise.
template <class Row>
std::string misfitNote(const Row& row, const Row& reference, int freedom);

// The note of a runs test that is significant or could not be made, empty
// otherwise; the residuals ordered by `quantity` ("pressure", "volume").
std::string runsNote(const RunsCheck& check, std::string_view quantity);

// A datum that carries most of a fit's weight in words: "datum 1 (P = 0.0001,
// V = 14.0125)" of P-V data (`linear`: a for V), "datum 3 (V = 16.3218,
// E = -3.745112)" of E-V data, the values as read to ten significant digits.
std::string datumWords(int datum, const DataPoint& point, bool linear);
std::string datumWords(int datum, const EnergyPoint& point);

// What such a datum means for a fit of P-V data and of E-V data.
extern const std::string_view kDominantConsequence;
extern const std::string_view kEnergyDominantConsequence;

// The words of a datum that carries most of a fit's weight; `point` is that
// datum, `linear` whether the data are cell edges.
std::string dominantWeightNote(const DominantWeight& d, const DataPoint& point, bool linear);
std::string dominantWeightNote(const DominantWeight& d, const EnergyPoint& point);

// The note of a datum that carries most of the weight in the fits `fits`
// (their names; `every` when they are all the completed fits), from the check
// of the fit in which its share is least; `datum` its words (datumWords) and
// `consequence` what it means.
std::string dominantWeightComparisonNote(const DominantWeight& least, const std::string& datum,
                                         std::string_view consequence, const std::vector<std::string>& fits,
                                         bool every);

// "lowest AICc: BM2; within 2 of it: M, BM3, V (AICc on the sigmas as given)".
template <class Row>
std::string aiccVerdict(const std::vector<Row>& rows, int best, AiccForm form);

// The formula of AICc used and what it assumes.
std::string aiccRule(AiccForm form);

// The notes on the rules every comparison follows: the order choice by closed
// testing, the ESDs of the closeness.
std::vector<std::string> ruleNotes();

// The notes on the rules of the whole comparison of P-V data: ruleNotes, and
// those of weights that follow the parameters and of P-V-T data.
std::vector<std::string> comparisonNotes(const CompareProblem& problem);

}  // namespace velkor
