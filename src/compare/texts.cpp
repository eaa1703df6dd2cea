/*
 * Turns the finished results of a comparison into English: the verdict on each F test, the choice
 * of order for a family, the AICc verdict, and the notes on sigmas, misfit, runs of signs and
 * dominant weights. The statistics arrive ready made in the rows, tests and checks; little is
 * worked out here beyond differences and roundings. Tests, steps and choices refer to each other
 * by index, so the `rows` and `tests` passed in must be the vectors those indices were made for. A
 * test's verdict has to be stored before choiceVerdict runs, because notMadeBrief cuts its reason
 * out of that text. The templates on Row serve P-V(-T) and E-V rows alike.
 */
#include "compare/texts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "compare/printed.h"
#include "eos/family.h"

namespace velkor {

namespace {

// Any index other than kKp comes out as K'', so pass only kKp or kKpp.
std::string parameterName(int parameter) { return parameter == kKp ? "K'" : "K''"; }

// The separator stands only between parts; an empty list gives an empty text, so callers that need
// other words for "none" test for it first.
std::string join(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

// Three significant digits, trailing zeros kept (2.30, 0.126, 160, 1.60e+03).
std::string threeDigits(double x) {
  // The # flag keeps trailing zeros but also leaves a bare point when the three digits fill the
  // integer part: 160 prints as "160.", and the point is then dropped.
  std::string text = printed("%#.3g", x);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The level of the tests as a percentage: "5 %".
std::string percent(double level) { return printed("%g", 100.0 * level) + " %"; }

// The level of one step of the order choice: "0.05", or "0.05/2" for two tests.
// Appended piece by piece: at -O3 GCC 12 takes the insert at the front that
// "literal" + string makes for an overlapping copy (a false -Wrestrict).
std::string stepLevel(const OrderStep& step) {
  // The quotient is shown undivided, "0.05/2" and not 0.025, so that the reader sees the
  // Bonferroni divisor, which is the number of tests in the step.
  std::string words = printed("%g", kSignificance);
  if (step.tests.size() > 1) {
    words += '/';
    words += std::to_string(step.tests.size());
  }
  return words;
}

// "BM2 -> BM3 P = 0.50", P printed against `level`.
std::string testWithP(const OrderTest& t, double level) { return t.name + " P " + probabilityWords(t.p, level, 2); }

// Why a test was not made (from its verdict, "not tested: BM4 too few data"):
// "BM3 -> BM4 not made: BM4 too few data".
std::string notMadeBrief(const OrderTest& t) {
  // This case comes first because the verdict of a test that is not nested is a long explanation,
  // too long for the brackets of an order choice.
  if (t.status == TestStatus::kNotNested) return t.name + " not made: not nested on P-V-T data";
  constexpr std::string_view kNotTested = "not tested: ";
  // The prefix must match the words testVerdict begins with. A verdict without it is quoted whole,
  // since the cut then starts at 0.
  const std::string_view verdict = t.verdict;
  return t.name + " not made: " + std::string(verdict.substr(verdict.starts_with(kNotTested) ? kNotTested.size() : 0));
}

// The words of one step of the closed test: "BM2 rejected: BM2 -> BM3 P =
// 0.0042, BM2 -> BM4 P = 0.011, the least below 0.05/2".
template <class Row>
std::string stepWords(const OrderStep& step, const std::vector<OrderTest>& tests, const std::vector<Row>& rows) {
  std::vector<std::string> ps;
  // step.tests holds indices into `tests`. Each P is printed against the step's own level, so its
  // rounded digits cannot seem to contradict the decision of the step.
  for (const int i : step.tests) ps.push_back(testWithP(tests[i], step.level));
  const bool several = step.tests.size() > 1;
  // Only the least P decides a step, so with several tests a rejection says "the least below",
  // though other P may lie above the level; no rejection means that none is below it.
  const std::string rule = step.rejected ? (several ? "the least below " : "below ")
                                         : (several ? "none below " : "not below ");
  std::string words = rows[step.row].name;
  words += step.rejected ? " rejected: " : " not rejected: ";
  words += join(ps, ", ");
  words += ", ";
  words += rule;
  words += stepLevel(step);
  return words;
}

// The number of a value in words: the share of a weight as a percentage, "over
// 99.9" where one decimal would round it to 100.
std::string shareWords(double share) {
  // The bound 99.95 is where one decimal starts to give 100.0: a share of 0.9994 gives "99.9 %",
  // one of 0.9996 gives "over 99.9 %". dominantWeightComparisonNote repeats the bound as the
  // fraction 0.9995, so change both together.
  const double percentage = 100.0 * share;
  return percentage >= 99.95 ? std::string("over 99.9 %") : printed("%.1f", percentage) + " %";
}

}  // namespace

// The number is printed as passed, with no offset added, so it must already count the way the
// reader counts the data. `linear` changes only the label: the value is readVolume in both cases.
std::string datumWords(int datum, const DataPoint& point, bool linear) {
  return "datum " + std::to_string(datum) + " (P = " + printed("%.10g", point.pressure) +
         (linear ? ", a = " : ", V = ") + printed("%.10g", point.readVolume) + ")";
}

// The same for an E-V datum, which is identified by its volume and energy.
std::string datumWords(int datum, const EnergyPoint& point) {
  return "datum " + std::to_string(datum) + " (V = " + printed("%.10g", point.v) + ", E = " +
         printed("%.10g", point.e) + ")";
}

// Begins with a colon because it is appended directly to the closing bracket of a dominant-weight
// note.
const std::string_view kDominantConsequence =
    ": it outweighs all the other data together, so the fit is held at it and the ESDs of what it fixes rest on "
    "its sigma alone; check that sigma (one in per cent of P is near 0 at P near 0)";
// Leaves out the remark on per cent of P, as E-V data have no pressure column.
const std::string_view kEnergyDominantConsequence =
    ": it outweighs all the other data together, so the fit is held at it and the ESDs of what it fixes rest on "
    "its sigma alone; check that sigma";

// The relation sign is part of the result, so callers write "P " before it and no sign of their
// own. `digits` is the least number of significant digits; more are used when rounding would put
// the number on the other side of `level`.
std::string probabilityWords(double p, double level, int digits) {
  if (p < 1e-300) return "< 1e-300";
  std::string text;
  for (int d = std::max(digits, 1); d <= 17; ++d) {
    text = printed(("%#." + std::to_string(d) + "g").c_str(), p);
    // Example: p = 0.04996 against 0.05 gives "0.050" at two digits and "0.0500" at three, both
    // reading as not below the level; four digits give "0.04996", and the loop stops. It ends at
    // 17 digits, which are enough to reproduce any double.
    if ((std::strtod(text.c_str(), nullptr) < level) == (p < level)) break;
  }
  return "= " + text;
}

// An invalid problem is blamed on the start only if the start was not valid; otherwise the
// ordinary name of the end is kept.
std::string endWords(const Refinement& result, bool startValid) {
  if (result.end == FitEnd::kInvalidProblem && !startValid) return "start not valid";
  return std::string(fitEndName(result.end));
}

// The cases are taken in order: not nested, not made, then made. Only the last reads t.p and
// t.significant. choiceVerdict relies on the "not tested: " at the head of the first two.
template <class Row>
std::string testVerdict(const OrderTest& t, const std::vector<Row>& rows) {
  const Row& low = rows[t.lower];
  const Row& high = rows[t.higher];
  if (t.status == TestStatus::kNotNested) {
    std::string words = "not tested: on P-V-T data order " + std::to_string(low.order) + " implies K'' from K0(T) at each "
                        "temperature while order 4 refines one constant K'', so the fits are not nested; "
                        "compare them by AICc";
    // Both fits need a finite AICc for the difference to mean something. It is higher minus lower
    // order, so a negative number favours order 4.
    if (std::isfinite(low.aicc) && std::isfinite(high.aicc))
      words += " (" + high.name + " - " + low.name + ": " + printed("%+.2f", high.aicc - low.aicc) + ")";
    return words;
  }
  if (t.status == TestStatus::kNotMade) {
    // The lower order is looked at first, so if neither fit converged the verdict names the lower
    // one. If both converged, what was lacking is degrees of freedom.
    for (const Row* row : {&low, &high}) {
      if (row->result.end != FitEnd::kConverged) return "not tested: " + row->name + " " + row->end;
    }
    return "not tested: no degrees of freedom";
  }
  // The constraint the lower order puts on the higher one, which the test tests.
  const std::string kp = "K' = " + printed("%g", familyOf(high.result.eos.family).orderTwoKp);
  const std::string kpp = "K'' = the value " + low.name + " implies";
  // Orders 2 -> 4 free both K' and K'', 2 -> 3 only K', and 3 -> 4 only K''; the constraint named
  // is what the lower order holds fixed.
  const std::string constraint = high.order - low.order == 2 ? kp + " and " + kpp : high.order == 3 ? kp : kpp;
  std::string words = constraint + (t.significant ? " rejected at " : " not rejected at ") + percent(kSignificance) +
                      " (P " + probabilityWords(t.p, kSignificance, 2) + ")";
  // For K' the implied number is printed; for K'' the word "it" points back to the implied value
  // named in the constraint at the start of the sentence.
  if (t.closeness.made && t.closeness.withinOneEsd) {
    words += "; " + parameterName(t.closeness.parameter) + " is within one ESD of " +
             (t.closeness.parameter == kKp ? printed("%g", t.closeness.implied) : std::string("it")) + " (" +
             printed("%.2f", std::fabs(t.closeness.distance)) + " ESD)";
  }
  return words;
}

// Builds the bracket in three parts: the steps of the closed test, the tests from the chosen order
// up that were not made, and significant tests that were never reached.
template <class Row>
std::string choiceVerdict(const OrderChoice& choice, const std::vector<OrderTest>& tests,
                          const std::vector<Row>& rows) {
  // Must come before any use of choice.row, which is taken as a valid index into `rows` from here
  // on.
  if (choice.order == 0) return choice.family + ": no order (no fit of the family converged)";
  std::vector<std::string> parts;
  for (const OrderStep& step : choice.steps) {
    if (!step.tests.empty()) parts.push_back(stepWords(step, tests, rows));
  }
  // The position i matters as well as the test, since decidedBy lists tests by their index in this
  // vector.
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const OrderTest& t = tests[i];
    if (t.family != choice.family) continue;
    // The tests from the chosen order up that could not be made.
    if (t.lower == choice.row && t.status != TestStatus::kMade) parts.push_back(notMadeBrief(t));
    // A test below the level alone that the closed test never reached (3 -> 4
    // while order 2 stands) is named all the same.
    const bool reached = std::find(choice.decidedBy.begin(), choice.decidedBy.end(), static_cast<int>(i)) !=
                         choice.decidedBy.end();
    // Such a test is compared with the undivided level because it belongs to no step. With order 2
    // standing, a 3 -> 4 test of P = 0.010 gives "also BM3 -> BM4 P = 0.010, below 0.05, not
    // reached while BM2 stands".
    if (!reached && t.status == TestStatus::kMade && t.significant) {
      parts.push_back("also " + testWithP(t, kSignificance) + ", below " + printed("%g", kSignificance) +
                      ", not reached while " + rows[choice.row].name + " stands");
    }
  }
  std::string words = choice.family + ": order " + std::to_string(choice.order);
  if (parts.empty()) return words + " (no other order converged)";
  return words + " (" + join(parts, "; ") + ")";
}

// `reference` is the fit of lowest chi2w and `freedom` its degrees of freedom. The result is empty
// when the scatter is far from 1 on neither side; noteSection prints a comparison's own notes
// without dropping empty ones, so test for that before adding it there.
template <class Row>
std::string sigmaNote(const ScatterCheck& check, const Row& reference, int freedom) {
  const std::string judged = "The sigmas: chi2w " + threeDigits(reference.result.statistics.weightedChiSquared) +
                             " of " + reference.name + ", the fit of lowest chi2w, is ";
  const std::string degrees = " on " + std::to_string(freedom) + " degrees of freedom): ";
  // The check has two sides, so each tail is printed against half the level, 0.025 for a level of
  // 0.05.
  const double side = kSignificance / 2.0;
  if (check.verdict == Scatter::kFarBelow) {
    return judged + "far below 1 (P(chi2 <= S) " + probabilityWords(check.lowerTail, side, 3) + degrees +
           "the sigmas are larger than the scatter; VELKOR does not rescale the ESDs of a fit whose chi2w is below 1, "
           "so they rest on the sigmas alone";
  }
  if (check.verdict == Scatter::kFarAbove) {
    return judged + "far above 1 (P(chi2 >= S) " + probabilityWords(check.upperTail, side, 3) + degrees +
           "the scatter is larger than the sigmas, or no EoS here fits; the ESDs are rescaled by chi2w, and AICc "
           "takes its scale from the scatter";
  }
  return "";
}

// Speaks only if this fit is far above 1 while the reference is not. If the reference is far above
// too, the sigmas themselves are in doubt, and sigmaNote covers that for the whole comparison.
template <class Row>
std::string misfitNote(const Row& row, const Row& reference, int freedom) {
  if (row.scatter.verdict != Scatter::kFarAbove || reference.scatter.verdict == Scatter::kFarAbove) return "";
  return "chi2w " + threeDigits(row.result.statistics.weightedChiSquared) + " is far above 1 (P(chi2 >= S) " +
         probabilityWords(row.scatter.upperTail, kSignificance / 2.0, 3) + " on " + std::to_string(freedom) +
         " degrees of freedom) while that of " + reference.name +
         " is not: a sign that the EoS does not fit; its ESDs are rescaled by chi2w";
}

// A test not made always gets a reason, while one made but not significant gives an empty text.
// `quantity` names what the residuals were ordered by.
std::string runsNote(const RunsCheck& check, std::string_view quantity) {
  const bool isotherms = check.sequences > 1;
  if (!check.made) {
    // Residuals of exactly 0 have no sign and are in neither count, so a sum of 0 means there was
    // nothing to order.
    if (check.positive + check.negative == 0) return "runs test not made: no residual other than 0";
    return isotherms ? "runs test not made: the residuals of each isotherm have one sign"
                     : "runs test not made: every residual has one sign";
  }
  if (!check.significant) return "";
  const std::string by = " residuals ordered by " + std::string(quantity);
  const std::string ordered =
      isotherms ? by + " within each of " + std::to_string(check.sequences) + " isotherms, " : by + ", ";
  // Example: 3 runs among 6 positive and 6 negative residuals, where 1 + 2*6*6/12 = 7.0 are
  // expected, have P = 12/924 and print as "P = 0.013".
  return std::to_string(check.runs) + " runs of signs in " + std::to_string(check.positive + check.negative) + ordered +
         printed("%.1f", check.expected) + " expected (P " + probabilityWords(check.p, kSignificance, 2) +
         "): a sign of systematic misfit";
}

namespace {

// The words common to both kinds of data; the two overloads below supply the datum and the
// consequence that suits it.
std::string dominantWeightNote(const DominantWeight& d, const std::string& datum, std::string_view consequence) {
  return datum + " carries " + shareWords(d.share) + " of the total weight (weight " + printed("%.3g", d.weight) +
         ", the next largest " + printed("%.3g", d.nextWeight) + ")" + std::string(consequence);
}

}  // namespace

std::string dominantWeightNote(const DominantWeight& d, const DataPoint& point, bool linear) {
  return dominantWeightNote(d, datumWords(d.datum, point, linear), kDominantConsequence);
}

std::string dominantWeightNote(const DominantWeight& d, const EnergyPoint& point) {
  return dominantWeightNote(d, datumWords(d.datum, point), kEnergyDominantConsequence);
}

// One note for several fits dominated by the same datum. `least` must be the case of smallest
// share among them, as "at least" is said of it; `fits` is not named when `every` is set.
std::string dominantWeightComparisonNote(const DominantWeight& least, const std::string& datum,
                                         std::string_view consequence, const std::vector<std::string>& fits,
                                         bool every) {
  const std::string where = every ? "every fit" : join(fits, ", ");
  // The least share of several, "at least 97.5 %", unless it is "over 99.9 %".
  const std::string atLeast = fits.size() > 1 && least.share < 0.9995 ? "at least " : "";
  return datum + " carries more than half of the total weight in " + where + " (" + atLeast +
         shareWords(least.share) + ": weight " + printed("%.3g", least.weight) + ", the next largest " +
         printed("%.3g", least.nextWeight) + ")" + std::string(consequence);
}

// `best` is the index of the lowest AICc, negative if there is none. Rows without a finite
// difference are passed over, and a difference of exactly 2 counts as close, in keeping with
// aiccRule.
template <class Row>
std::string aiccVerdict(const std::vector<Row>& rows, int best, AiccForm form) {
  if (best < 0) return "no AICc: no fit converged";
  std::vector<std::string> close;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<int>(i) != best && std::isfinite(rows[i].deltaAicc) && rows[i].deltaAicc <= 2.0)
      close.push_back(rows[i].name);
  }
  // The form is named because AICc values of different forms are on different scales and cannot be
  // set side by side.
  const char* formWords = form == AiccForm::kKnownSigmas      ? " (AICc on the sigmas as given)"
                          : form == AiccForm::kScaleEstimated ? " (AICc with the scale estimated from the scatter)"
                                                              : " (AICc of unit weights)";
  std::string words = "lowest AICc: " + rows[best].name;
  words += close.empty() ? "; no other fit within 2 of it" : "; within 2 of it: " + join(close, ", ");
  return words + formWords;
}

// k = n + 1 changes the correction term too: with N = 10 and n = 3 it is 2*4*5/5 = 8 where the
// scale is estimated, but 2*3*4/6 = 4 for known sigmas. These are words only, so they must follow
// any change to the formula that computes AICc.
std::string aiccRule(AiccForm form) {
  switch (form) {
    case AiccForm::kUnitWeights:
      return "AICc = N ln(S/N) + 2k + 2k(k+1)/(N-k-1) with S the sum of squares and k = n + 1 (the variance "
             "counted as a parameter): it assumes independent normal errors of one unknown variance; a difference "
             "of 2 or less does not tell two fits apart";
    case AiccForm::kScaleEstimated:
      return "AICc = N ln(S/N) + 2k + 2k(k+1)/(N-k-1) with S the weighted sum of squares and k = n + 1: the "
             "scatter is far above the sigmas (see the note on the sigmas), so they are taken as the relative "
             "standard deviations of independent normal errors whose common scale is estimated with the parameters, "
             "as the F tests estimate it; S + 2n + 2n(n+1)/(N-n-1) would take the sigmas as they stand and make "
             "every difference about chi2w times too large; a difference of 2 or less does not tell two fits apart";
    case AiccForm::kKnownSigmas:
      break;
  }
  return "AICc = S + 2n + 2n(n+1)/(N-n-1) with S the weighted sum of squares (chi^2): it assumes that the sigmas "
         "in the weights are the standard deviations of independent normal errors (chi2w near 1); a difference of 2 "
         "or less does not tell two fits apart";
}

// The second note explains two columns by their headings, which testSection writes, so a heading
// renamed there must be renamed here. The level follows kSignificance, whereas the title in
// verdictSection has its 5 % written out.
std::vector<std::string> ruleNotes() {
  return {
      "The order of a family is chosen by closed testing at " + percent(kSignificance) +
          " family-wise: an order is rejected when the least P of its F tests against the higher orders is below " +
          printed("%g", kSignificance) +
          " divided by their number (Bonferroni), and is tested only once every lower order has been rejected; the "
          "order chosen is the lowest not rejected, so an order above the true one is chosen at most " +
          percent(kSignificance) +
          " of the time. An order not rejected is one the data do not rule out, not one they show to be right.",
      "ESDs from implied: in ESDs of the higher fit scaled by s^2 = S/(N-n), the scale of the F test, with the "
      "uncertainty of an implied K'' included; table ESDs from implied: the same difference in the ESDs of the "
      "table of fits, which are not rescaled where chi2w is below 1."};
}

std::vector<std::string> comparisonNotes(const CompareProblem& problem) {
  std::vector<std::string> notes = ruleNotes();
  // Sigma P alone does not call for this note: carrying an error in V or T over to P takes the
  // slope of the fitted EoS, which differs from fit to fit.
  if (problem.sigmaInWeights[kSigV] || problem.sigmaInWeights[kSigT]) {
    notes.push_back(
        "With sigma V or sigma T in the weights, the effective variance of each datum follows each fit's EoS, so "
        "two fits weigh the data slightly differently; the F tests and AICc take the weights as fixed.");
  }
  if (problem.thermal) {
    notes.push_back(
        "P-V-T data: order 3 implies K'' from K0(T) at each temperature while order 4 refines one constant K'', so "
        "order 4 is not nested with orders 2 and 3; it is set beside them by AICc only.");
    notes.push_back(
        "P-V-T data: the runs of residual signs are counted in order of pressure within each isotherm and summed "
        "over the isotherms; P is the exact probability of at most as many runs in all, the convolution of the "
        "isotherms' own distributions.");
  }
  return notes;
}

// The functions of rows, for the rows of both comparisons.
template std::string testVerdict(const OrderTest&, const std::vector<CompareRow>&);
// The template bodies are in this file alone, so calls from elsewhere link only for the row types
// instantiated here. A new row type needs a line for each function it uses, and the members they
// read, such as name, order, end, aicc, deltaAicc, scatter and result.
template std::string testVerdict(const OrderTest&, const std::vector<EnergyCompareRow>&);
template std::string choiceVerdict(const OrderChoice&, const std::vector<OrderTest>&, const std::vector<CompareRow>&);
template std::string choiceVerdict(const OrderChoice&, const std::vector<OrderTest>&,
                                   const std::vector<EnergyCompareRow>&);
template std::string sigmaNote(const ScatterCheck&, const CompareRow&, int);
template std::string sigmaNote(const ScatterCheck&, const EnergyCompareRow&, int);
template std::string misfitNote(const CompareRow&, const CompareRow&, int);
template std::string misfitNote(const EnergyCompareRow&, const EnergyCompareRow&, int);
template std::string aiccVerdict(const std::vector<CompareRow>&, int, AiccForm);
template std::string aiccVerdict(const std::vector<EnergyCompareRow>&, int, AiccForm);

}  // namespace velkor
