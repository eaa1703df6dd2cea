// Every equation of state VELKOR knows fitted to one data set, side by side:
// compareEos makes the eight fits (M, BM2, BM3, BM4, V, NS2, NS3, NS4) by
// fit() (velkor/fit.h) with the same weights, tests the orders of each series
// family against each other, checks each fit's scatter and runs, sets the
// families side by side by AICc and writes every verdict and note in the words
// every door shows; compareTable and renderTable write the result as
// velkor-compare's table. The rules of the fits, the statistics and the table
// cell by cell are in doc/comparison.md.
//
// Contract: pure (the problem is read, nothing is printed, no state is kept;
// the work is eight fits) and never throws: a fit that stops is a row that
// says how, a start that is not valid a row with no fit, a test that cannot be
// made says why. Units as in velkor/fit.h, temperatures settled by the caller
// (settleTemperatures). The result is a plain value: numbers, flags, strings.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velkor/data.h"
#include "velkor/eos.h"
#include "velkor/fit.h"

namespace velkor {

// The level of every test: a P below it is significant. The order choice of
// a family holds it family-wise (closed testing, see OrderChoice).
inline constexpr double kSignificance = 0.05;
// A datum whose weight is more than this share of the total weight of a fit
// outweighs all the other data together (dominantWeight).
inline constexpr double kDominantWeightShare = 0.5;
// The fits compared, in the order of the rows.
inline constexpr int kCompareFitCount = 8;
// The decimals of the table's parameters and ESDs, as the console's final
// table shows them (F10.5), and of E0 of an E-V fit (1e-8 of an eV, a Ry or a
// kJ/mol: the digits of total energies as codes print them).
inline constexpr int kParameterDecimals = 5;
inline constexpr int kEnergyDecimals = 8;

struct CompareProblem {
  std::span<const DataPoint> data;  // not copied: must outlive the call
  bool thermal = false;             // P-V-T data (isPvtData): the thermal parameters are fitted
  bool linear = false;              // cell edges: volumes are cubes of edges
  double tref = kDefaultTref;       // reference temperature, K
  std::array<bool, 3> sigmaInWeights{};  // sigma P, T, V used in the weights (SigmaIndex)
  // Starting values given by the caller, raw units, in place of the ones
  // chosen from the data, parameter by parameter (startGiven[i]), for the fits
  // that start from the data.
  std::array<bool, kParamCount> startGiven{};
  EosParams start{};
};

// How the scatter of a fit stands against its sigmas.
enum class Scatter {
  kNotJudged,   // unit weights, the fit did not complete, or its sum is not a number
  kAsExpected,  // S within the central 95 % of chi-squared with N - n degrees of freedom
  kFarBelow,    // P(chi2 <= S) < 0.025: sigmas larger than the scatter, ESDs not rescaled
  kFarAbove,    // P(chi2 >= S) < 0.025: scatter or misfit beyond the sigmas
};

struct ScatterCheck {
  Scatter verdict = Scatter::kNotJudged;
  double lowerTail = 0.0;  // P(chi2 <= S), nu = N - n
  double upperTail = 0.0;  // P(chi2 >= S)
  // Of a row: the words when its scatter is far above its sigmas while that of
  // the fit the sigmas are judged on is not (a sign of misfit), else empty.
  // Of the comparison (Comparison::sigmas): the note on the data set's sigmas
  // for kFarBelow and kFarAbove, else empty.
  std::string note;
};

// The runs of residual signs in order of pressure (of volume in a comparison
// of E-V data, velkor/energy_compare.h); on P-V-T data within each isotherm,
// summed over the isotherms.
struct RunsCheck {
  bool made = false;  // a completed fit with residuals of both signs (in one isotherm at least)
  int runs = 0;       // runs of one sign in order of pressure (the sum over the isotherms)
  int positive = 0;   // residuals above 0
  int negative = 0;   // residuals below 0 (zero ones are left out)
  int sequences = 1;  // the isotherms the runs are counted in (1 for isothermal data)
  double expected = 0.0;     // 1 + 2 n+ n- / (n+ + n-), summed over the isotherms
  double p = 1.0;            // P(at most `runs` runs in a random order within each isotherm)
  bool significant = false;  // p < kSignificance
  std::string note;          // the words when significant or not made, else empty
};

struct CompareRow {
  std::string name;    // "M", "BM2", "BM3", "BM4", "V", "NS2", "NS3", "NS4"
  std::string family;  // "Murnaghan", "Birch-Murnaghan", "Vinet", "Natural Strain"
  int order = 0;       // 2, 3 or 4; 0 for Murnaghan and Vinet, which have no order
  Eos start;           // the starting EoS (implied values applied), family and order set
  std::array<bool, kParamCount> refine{};  // the parameters refined
  std::string startFrom;  // "data", or the name of the row whose result it started from
  bool startValid = true;  // false: no fit made (result.end stays kInvalidProblem)
  FitResult result;
  std::string end;  // "converged", "not converged", "sigma error", "CHOLESKI error",
                    // "too few data", "diverged", "start not valid", "invalid problem"
  // Completed fits:
  double aicc = 0.0;       // in the comparison's AiccForm; not-a-number where N - k - 1 <= 0 or
                           // for fits that did not converge
  double deltaAicc = 0.0;  // aicc minus the lowest aicc of the converged fits
  ScatterCheck scatter;
  RunsCheck runs;
};

enum class TestStatus {
  kMade,
  kNotNested,  // P-V-T data: order 4 is not nested with orders 2 and 3
  kNotMade,    // a fit did not converge, or no degrees of freedom
};

// The added parameter against the value the lower order implies.
struct Closeness {
  bool made = false;
  int parameter = kKp;     // kKp (2 -> 3) or kKpp (3 -> 4)
  double value = 0.0;      // in the higher fit
  double implied = 0.0;    // 4 or 2 for K'; for K'' the third order's at the higher fit's K0 and K'
  double esd = 0.0;        // of value - implied, from s^2 = S / (N - n) of the higher fit
  double distance = 0.0;   // (value - implied) / esd
  bool withinOneEsd = false;  // |distance| <= 1
  // The same difference in the ESDs the table of fits shows (VELKOR's matrix,
  // not rescaled where the weighted chi-squared is below 1).
  double tableEsd = 0.0;
  double tableDistance = 0.0;
};

struct OrderTest {
  std::string family;  // as in the rows
  int lower = 0;       // row index of the lower order
  int higher = 0;      // row index of the higher order
  std::string name;    // "BM2 -> BM3"
  std::string added;   // "K'", "K''", "K' and K''"
  TestStatus status = TestStatus::kNotMade;
  double f = 0.0;      // kMade: the F statistic (below 0 when S_high > S_low)
  int df1 = 0;         // n_high - n_low
  int df2 = 0;         // N - n_high
  double p = 1.0;      // P(F(df1, df2) > f)
  bool significant = false;
  Closeness closeness;
  std::string verdict;  // the words of the test's row
};

// One order of a family as the closed test reaches it: the hypothesis that
// this order suffices, tested by the F tests made from it to the higher
// orders at kSignificance divided by their number (Bonferroni).
struct OrderStep {
  int row = -1;            // row index of the order
  std::vector<int> tests;  // indices into `tests`: those made from this order
  double level = 0.0;      // kSignificance / tests.size(); 0 without tests
  bool rejected = false;   // some P below level
};

// The order the tests choose for one series family: the lowest converged
// order not rejected, each order tested only once every converged order below
// it has been rejected. That is a closed testing procedure on the nested
// hypotheses "order k suffices", so the chance of choosing an order above the
// true one is at most kSignificance (for F tests that hold their level).
struct OrderChoice {
  std::string family;
  int order = 0;   // 2, 3 or 4; 0 when no fit of the family converged
  int row = -1;    // row index of the chosen fit
  std::vector<OrderStep> steps;  // the orders reached, the chosen one last
  std::vector<int> decidedBy;    // indices into `tests`: those of every step, in order
  std::string verdict;  // "Birch-Murnaghan: order 2 (BM2 not rejected: BM2 -> BM3 P = 0.50, ...)"
};

// The form of AICc the comparison uses.
enum class AiccForm {
  kKnownSigmas,     // S + 2n + 2n(n+1)/(N-n-1): the sigmas are the errors' standard deviations
  kScaleEstimated,  // N ln(S/N) + 2k + 2k(k+1)/(N-k-1), k = n + 1, on the weighted S: the
                    // sigmas are relative weights, the scale estimated (scatter far above them)
  kUnitWeights,     // the same form on the unweighted S
};

// One datum that carries more than kDominantWeightShare of the total weight of
// a fit: it outweighs all the other data together, so the fit is held at it
// and the ESDs of what it fixes rest on its sigma alone.
struct DominantWeight {
  bool found = false;
  int datum = 0;            // from 1
  double share = 0.0;       // its weight over the sum of the weights
  double weight = 0.0;      // its weight
  double nextWeight = 0.0;  // the largest weight of the other data
  std::string note;         // the words when found, else empty
};

// The datum of a completed fit whose weight is more than kDominantWeightShare
// of the sum (there is at most one); not found for a fit that did not
// complete or has fewer than two data. `data` are the fit's data, which the
// note names (its number, P and V, or the cell edge a, as read).
DominantWeight dominantWeight(std::span<const DataPoint> data, const FitResult& result);

struct Comparison {
  int count = 0;      // N
  int isotherms = 0;  // of P-V-T data; 1 for isothermal data, 0 without data
  // The data and weights as the problem gave them.
  bool thermal = false;
  bool linear = false;
  double tref = kDefaultTref;
  std::array<bool, 3> sigmaInWeights{};
  std::vector<CompareRow> rows;     // M, BM2, BM3, BM4, V, NS2, NS3, NS4
  std::vector<OrderTest> tests;     // BM2 -> BM3, BM3 -> BM4, BM2 -> BM4, and the same for NS
  std::vector<OrderChoice> choices;  // Birch-Murnaghan, Natural Strain
  // The sigmas of the data set against the scatter, judged once on the
  // converged fit of lowest weighted chi-squared (of equals, the one with more
  // refined parameters): its row (-1 with unit weights or when no fit
  // converged) and its check.
  int sigmaRow = -1;
  ScatterCheck sigmas;
  AiccForm aiccForm = AiccForm::kKnownSigmas;
  int bestByAicc = -1;      // row index of the lowest AICc; -1 when no fit converged
  std::string aiccVerdict;  // "lowest AICc: BM2; within 2 of it: BM3, V (AICc on the sigmas as given)"
  std::string aiccRule;     // the formula used and its assumption
  // Notes on the whole comparison: the sigmas of the data set, a datum that
  // carries most of the weight, the rule of the order choice, the weights when
  // they follow the parameters, P-V-T data.
  std::vector<std::string> notes;
  bool cancelled = false;  // a request to stop cut the comparison short: discard it
};

// The independent fits (the chains M; BM2, BM3, BM4; V; NS2, NS3, NS4) run
// on `parallel`, at once for a data set of fewer than kSpreadData data
// (velkor/batch.h), else one after another with each fit's evaluations spread
// over it; the result is the same to the last bit with any ParallelFor or
// none. A request to stop (`cancel`, velkor/fit.h) is read before each fit
// and inside it: a comparison that saw it comes back with `cancelled` set,
// its rows and judgement not to be used.
Comparison compareEos(const CompareProblem& problem, const ParallelFor& parallel = nullptr, const CancelFlag* cancel = nullptr);

// One part of the table: a header and rows of text cells, and the lines that
// the text and Markdown forms write of it where they write no columns.
struct TableSection {
  std::string name;                            // "heading", "fits", "tests", "verdicts", "notes"
  std::vector<std::string> header;             // the heading of each column
  std::vector<bool> words;                     // per column: words (aligned left), else numbers (right)
  std::vector<std::vector<std::string>> rows;  // a cell per column
  // The line above its lines: "Order the tests choose (closed testing, 5 %
  // family-wise):", "Notes:"; else empty.
  std::string title;
  // heading: its one line; verdicts: each verdict, the AICc verdict last;
  // notes: each note, "BM3: " before the note of a fit; fits, tests: none.
  std::vector<std::string> lines;
};

struct CompareTable {
  TableSection heading, fits, tests, verdicts, notes;
};

// The table of a comparison: the sections heading, fits, tests, verdicts and
// notes (doc/comparison.md); `dataName` is the data file's name as the
// heading shows it.
CompareTable compareTable(const Comparison& comparison, std::string_view dataName);

enum class TableForm { kText, kCsv, kMarkdown };

// The table written in one of its forms, text, CSV or Markdown, every line
// ending in '\n', byte for byte as velkor-compare prints it (doc/comparison.md).
std::string renderTable(const CompareTable& table, TableForm form);

}  // namespace velkor
