#include "compare/texts.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "compare/printed.h"

namespace velkor {

namespace {

// "= P" with two significant digits (= 0.0042, = 0.50, = 3.2e-05); a
// probability that underflows a double is "< 1e-300".
std::string probability(double p) { return p < 1e-300 ? std::string("< 1e-300") : "= " + printed("%#.2g", p); }

std::string parameterName(int parameter) { return parameter == kKp ? "K'" : "K''"; }

std::string join(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  return text;
}

// "BM2 -> BM3 significant, P = 0.0042", or why it was not made (from its
// verdict, "not tested: BM4 too few data").
std::string testBrief(const OrderTest& t) {
  switch (t.status) {
    case TestStatus::kMade:
      return t.name + (t.significant ? " significant, P " : " not significant, P ") + probability(t.p);
    case TestStatus::kNotNested:
      return t.name + " not made: not nested on P-V-T data";
    case TestStatus::kNotMade:
      break;
  }
  constexpr std::string_view kNotTested = "not tested: ";
  const std::string_view verdict = t.verdict;
  return t.name + " not made: " + std::string(verdict.substr(verdict.starts_with(kNotTested) ? kNotTested.size() : 0));
}

}  // namespace

std::string endWords(const FitResult& result, bool startValid) {
  if (result.end == FitEnd::kInvalidProblem && !startValid) return "start not valid";
  return std::string(fitEndName(result.end));
}

std::string testVerdict(const OrderTest& t, const std::vector<CompareRow>& rows) {
  const CompareRow& low = rows[t.lower];
  const CompareRow& high = rows[t.higher];
  if (t.status == TestStatus::kNotNested) {
    std::string words = "not tested: on P-V-T data order " + std::to_string(low.order) + " implies K'' from K0(T) at each "
                        "temperature while order 4 refines one constant K'', so the fits are not nested; "
                        "compare them by AICc";
    if (std::isfinite(low.aicc) && std::isfinite(high.aicc))
      words += " (" + high.name + " - " + low.name + ": " + printed("%+.2f", high.aicc - low.aicc) + ")";
    return words;
  }
  if (t.status == TestStatus::kNotMade) {
    for (const CompareRow* row : {&low, &high}) {
      if (row->result.end != FitEnd::kConverged) return "not tested: " + row->name + " " + row->end;
    }
    return "not tested: no degrees of freedom";
  }
  std::string words = (t.significant ? "the data support refining " : "the data do not support refining ") + t.added +
                      " at 95 %";
  if (t.closeness.made && t.closeness.withinOneEsd) {
    words += "; " + parameterName(t.closeness.parameter) + " is within one ESD of the value " + low.name +
             " implies (" + printed("%.2f", std::fabs(t.closeness.distance)) + " ESD)";
  }
  return words;
}

std::string choiceVerdict(const OrderChoice& choice, const std::vector<OrderTest>& tests) {
  if (choice.order == 0) return choice.family + ": no order (no fit of the family converged)";
  std::vector<std::string> parts;
  for (const int i : choice.decidedBy) parts.push_back(testBrief(tests[i]));
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const OrderTest& t = tests[i];
    if (t.family != choice.family) continue;
    // The tests from the chosen order up that could not be made.
    if (t.lower == choice.row && t.status != TestStatus::kMade) parts.push_back(testBrief(t));
    // A significant step that did not decide (3 -> 4 when 2 is kept because 4
    // is not significantly better than 2) is named all the same.
    const bool deciding = std::find(choice.decidedBy.begin(), choice.decidedBy.end(), static_cast<int>(i)) !=
                          choice.decidedBy.end();
    if (!deciding && t.status == TestStatus::kMade && t.significant) parts.push_back("also " + testBrief(t));
  }
  std::string words = choice.family + ": order " + std::to_string(choice.order);
  if (parts.empty()) return words + " (no other order converged)";
  return words + " (" + join(parts, "; ") + ")";
}

std::string scatterNote(const ScatterCheck& check, double chi2w, int freedom) {
  const std::string degrees = " on " + std::to_string(freedom) + " degrees of freedom): ";
  if (check.verdict == Scatter::kFarBelow) {
    return "chi2w " + printed("%.3g", chi2w) + " is far below 1 (P(chi2 <= S) " + probability(check.lowerTail) +
           degrees + "the sigmas are larger than the scatter, and the ESDs are not rescaled";
  }
  if (check.verdict == Scatter::kFarAbove) {
    return "chi2w " + printed("%.3g", chi2w) + " is far above 1 (P(chi2 >= S) " + probability(check.upperTail) +
           degrees + "the scatter is larger than the sigmas, or the EoS does not fit; the ESDs are rescaled by chi2w";
  }
  return "";
}

std::string runsNote(const RunsCheck& check) {
  if (!check.made) {
    if (check.positive + check.negative == 0) return "runs test not made: no residual other than 0";
    return "runs test not made: every residual has one sign";
  }
  if (!check.significant) return "";
  return std::to_string(check.runs) + " runs of signs in " + std::to_string(check.positive + check.negative) +
         " residuals ordered by pressure, " + printed("%.1f", check.expected) + " expected (P " +
         probability(check.p) + "): a sign of systematic misfit";
}

std::string aiccVerdict(const std::vector<CompareRow>& rows, int best) {
  if (best < 0) return "no AICc: no fit converged";
  std::vector<std::string> close;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<int>(i) != best && std::isfinite(rows[i].deltaAicc) && rows[i].deltaAicc <= 2.0)
      close.push_back(rows[i].name);
  }
  std::string words = "lowest AICc: " + rows[best].name;
  return close.empty() ? words + "; no other fit within 2 of it" : words + "; within 2 of it: " + join(close, ", ");
}

std::string aiccRule(bool unitWeights) {
  if (unitWeights) {
    return "AICc = N ln(S/N) + 2k + 2k(k+1)/(N-k-1) with S the sum of squares and k = n + 1 (the variance "
           "counted as a parameter): it assumes independent normal errors of one unknown variance; a difference "
           "of 2 or less does not tell two fits apart";
  }
  return "AICc = S + 2n + 2n(n+1)/(N-n-1) with S the weighted sum of squares (chi^2): it assumes that the sigmas "
         "in the weights are the standard deviations of independent normal errors (chi2w near 1); a difference of 2 "
         "or less does not tell two fits apart";
}

std::vector<std::string> comparisonNotes(const CompareProblem& problem) {
  std::vector<std::string> notes{
      "Each higher order of a family is tested against each lower one by the extra-sum-of-squares F test at 5 %; "
      "the order chosen is the lowest one that no higher order improves significantly.",
      "The ESDs of the closeness flags are those of the higher fit scaled by s^2 = S/(N-n), the scale of the F "
      "test, with the uncertainty of an implied K'' included."};
  if (problem.sigmaInWeights[kSigV] || problem.sigmaInWeights[kSigT]) {
    notes.push_back(
        "With sigma V or sigma T in the weights, the effective variance of each datum follows each fit's EoS, so "
        "two fits weigh the data slightly differently; the F tests and AICc take the weights as fixed.");
  }
  if (problem.thermal) {
    notes.push_back(
        "P-V-T data: order 3 implies K'' from K0(T) at each temperature while order 4 refines one constant K'', so "
        "order 4 is not nested with orders 2 and 3; it is set beside them by AICc only.");
  }
  return notes;
}

}  // namespace velkor
