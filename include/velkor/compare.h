// Every equation of state fitted to one data set, side by side, with the
// statistics that choose among them.
//
// What this is for
// ----------------
// `compareEos` fits the eight EoS VELKOR knows, Murnaghan (M), Birch-Murnaghan
// of orders 2, 3, 4 (BM2, BM3, BM4), Vinet (V) and Natural Strain of orders 2,
// 3, 4 (NS2, NS3, NS4), to the same data with the same weights, by fit()
// (velkor/fit.h), and returns the eight results with the tests that choose the
// order of each series family and the numbers that set the families side by
// side. Every door (the tools, the Python module, the page) shows this one
// result, its verdicts and notes in the words given here, so they cannot
// disagree. The result is a plain value: numbers, flags, strings and vectors
// of them.
//
// The fits
// --------
// Each fit refines V0, K0 and, up to its order, K' and K'' (Murnaghan and Vinet
// V0, K0, K'); for P-V-T data also alpha0 and dK/dT when the data hold two
// isotherms or more (points grouped by temperature as startingEos groups them),
// and alpha1 from three. Starting values: order 2 of a series family,
// Murnaghan and Vinet start from the data (startingEos, velkor/start.h, with the
// values given in the problem in place of those it chooses); orders 3 and 4
// start from the result of the order below when that fit completed with V0
// and K0 valid (parametersValid), else from the data as well. The parameters a
// truncation implies are set by applyImpliedKpp, so K'' of order 4 seeded by
// order 3 starts at the value the third order implies.
//
// The statistics (S the full-precision weighted sum of squares of a fit, N the
// number of data, n the number of refined parameters; a level of 5 % for every
// test)
// --------------
// - Extra-sum-of-squares F test: in each series family every higher order
//   against every lower one (2 -> 3, 3 -> 4, 2 -> 4) when both fits converged:
//   F = ((S_low - S_high) / (n_high - n_low)) / (S_high / (N - n_high)), P the
//   probability that F(n_high - n_low, N - n_high) exceeds it; significant when
//   P < 0.05. On P-V-T data order 3 implies K'' from K0(T) at each temperature
//   while order 4 refines one constant K'', so order 4 is not nested with the
//   lower orders and its tests are not made (kNotNested); AICc compares them.
// - The order of a family, by closed testing at 5 % family-wise: walking up the
//   converged orders, an order is rejected when the least P of its tests to
//   the higher orders is below 0.05 over their number (Bonferroni); the first
//   not rejected is chosen (OrderChoice), so a significant later step (2 -> 4)
//   is never hidden behind a step that is not (2 -> 3). Its verdict names the
//   tests of each order reached with their P and level, those from the chosen
//   order up that could not be made, and any other test below 0.05 alone
//   (3 -> 4 while order 2 stands). A test's own verdict is worded as a test of
//   the lower order's constraint ("K' = 4 not rejected at 5 % (P = 0.50)").
// - Closeness of the added parameter (2 -> 3: K' against the 4 of BM2 or the 2
//   of NS2; 3 -> 4 on isothermal data: K'' against the value the third-order
//   truncation implies at the fourth-order K0 and K'): the difference in ESDs
//   from the higher fit's matrix scaled by s^2 = S / (N - n), the scale of the
//   F test, whether or not VELKOR rescales its ESDs, and with the uncertainty
//   of an implied K'' (through K0 and K' and their correlations with K''); its
//   square is the Wald form of the same test as F. Beside it, the same
//   difference in the ESDs the table shows (tableDistance). 2 -> 4 adds two
//   parameters and has no such flag.
// - Scatter: with sigmas in the weights, S against chi-squared with N - n
//   degrees of freedom; far below 1 when P(chi2 <= S) < 0.025 (the sigmas are
//   larger than the scatter, and VELKOR's ESDs are then not rescaled), far
//   above when P(chi2 >= S) < 0.025 (scatter or misfit beyond the sigmas). The
//   sigmas of the data set are judged once, on the fit of lowest chi2w
//   (Comparison::sigmas); a fit far above while that one is not is a misfit.
// - Runs test (Wald and Wolfowitz): the signs of the residuals in order of
//   pressure (zero residuals left out), on P-V-T data within each isotherm
//   and summed; P the exact probability of at most as many runs in a random
//   order of the same signs (of each isotherm); significant (a sign of
//   systematic misfit) when P < 0.05.
// - AICc (Hurvich and Tsai), in the form AiccForm names: with sigmas in the
//   weights S + 2n + 2n(n + 1) / (N - n - 1), which assumes the sigmas are the
//   standard deviations of independent normal errors; when the scatter of the
//   fit the sigmas are judged on is far above them, and with unit weights, N
//   ln(S / N) + 2k + 2k(k + 1) / (N - k - 1) with k = n + 1, which assumes
//   independent normal errors of one unknown scale. Differences matter, not
//   values: the lowest AICc among the converged fits is best, and within 2 of
//   it a fit is as well supported.
// - A datum that carries more than half of the weight of a fit is named in a
//   note (dominantWeight).
//
// The table
// ---------
// compareTable writes a comparison as velkor-compare prints it: five sections,
// each a header and rows of text cells, in this order.
// - heading: one row (file, data, kind, weights): the data file's name as
//   given, N, "P-V data", "cell edges" or "P-V-T data, T(ref) = 298, 2
//   isotherms" (Tref in %g), and "weights from sigma(P), sigma(V)" (sigma(a)
//   for cell edges) or "unit weights"; as one line "pv.dat: 16 data, P-V data;
//   weights from sigma(P), sigma(V)".
// - fits: a row per fit. family; order (empty for Murnaghan and Vinet); n,
//   the refined parameters; then value and ESD of V0 (headed a0 for cell
//   edges), K0, K', K'' and for P-V-T data alpha0*1e5, alpha1*1e8, dK/dT, as
//   the console's final table shows them (shownRow in the console's display
//   units) to 5 decimals: "fixed" in place of the ESD of a K' or K'' not
//   refined (the value the order implies), an empty ESD for any other
//   parameter not refined; after a stop the values of the last completed
//   cycle (the starting values when it stopped before one) with no ESD; two
//   empty cells for a parameter the fit has no row for, and for every
//   parameter of a row with no fit. chi2w (4 decimals) and max|dP|, the
//   magnitude of the largest residual (3 decimals), of a completed fit; runs P
//   (%.2g) where the runs test was made; AICc-min, deltaAicc (2 decimals);
//   end: "converged (N cycles)" or the end words of the row; message: the
//   stop's words (stopMessage, velkor/report.h) on one line, each run of
//   blanks and line ends as one blank.
// - tests: a row per test: test, added, then where it was made F (3
//   decimals), df ("1,13") and P(>F) (%.4g); ESDs from implied and table ESDs
//   from implied, the signed distances of the closeness (%+.2f) where it was
//   made; verdict.
// - verdicts: (family, verdict) of each order choice, then ("AICc", the AICc
//   verdict).
// - notes: (fit, note): the misfit note and then the runs note of each fit
//   that has one, in the order of the rows; then the comparison's notes (the
//   sigmas, a datum that carries the weight, the rules) and the AICc rule,
//   with no fit.
// Numbers are written by printf formats, which round the exact binary value
// as Python's %-formatting does; a value that is not a number is an empty cell
// where it has a fixed count of decimals, "nan" elsewhere.
//
// renderTable writes the table in one of three forms, every line ending in
// '\n', byte for byte as velkor-compare prints them:
// - text: the heading's line; the fits and the tests each as aligned columns
//   (each as wide as its widest cell counted in characters, two blanks apart,
//   words aligned left and numbers right, the last column not padded, no
//   blanks at the end of a line; the columns of words are family, order, end,
//   message, test, added and verdict); "Order the tests choose (closed testing,
//   5 % family-wise):" with each
//   order choice's verdict indented by two blanks, then the AICc verdict;
//   "Notes:" with each note indented by two blanks, "BM3: " before the note of
//   a fit; an empty line between these parts.
// - csv: each section as a block, its header row then its rows, the blocks
//   apart by an empty line; a field that holds a comma, a quote or a line end
//   is quoted (a line end is '\n'; '\r' is not quoted), its quotes doubled,
//   and a row of one empty field is written "" (Python's csv module).
// - markdown: the heading's line; the fits and the tests as pipe tables, "|"
//   in a cell written "\|"; the order choices' verdicts as a list ("- ")
//   under the same heading as in the text form, the AICc verdict, the notes
//   as a list under "Notes:"; an empty line between these parts.
//
// Contract
// --------
// - Pure: the problem is read, never written; nothing is printed; no state is
//   kept. The work is eight fits (velkor/fit.h). compareTable and renderTable
//   only write text, from the comparison's values and words.
// - Units as in velkor/fit.h: raw units, volumes (cubes of edges for cell
//   edges), temperatures settled by the caller (settleTemperatures).
// - Never throws. A fit that stops is a row whose `result` says how (and
//   stopMessage, velkor/report.h, gives the console's words); a start that is not
//   valid (V0 or K0 below 1e-5, or a value that is not a number) is a row with
//   `startValid` false and no fit made. Tests and checks that need a completed or converged
//   fit are not made, with the reason in their words. No data, or fewer data
//   than a fit's parameters, gives rows that stop with kTooFewData and no tests.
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

struct CompareProblem {
  std::span<const DataPoint> data;  // not copied: must outlive the call
  bool thermal = false;             // P-V-T data (isPvtData): the thermal parameters are fitted
  bool linear = false;              // cell edges: volumes are cubes of edges
  double tref = 298.0;              // reference temperature, K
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

// The runs of residual signs in order of pressure; on P-V-T data within each
// isotherm, summed over the isotherms.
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
  double tref = 298.0;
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
};

Comparison compareEos(const CompareProblem& problem);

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

// The table of a comparison (see "The table" above); `dataName` is the data
// file's name as the heading shows it.
CompareTable compareTable(const Comparison& comparison, std::string_view dataName);

enum class TableForm { kText, kCsv, kMarkdown };

// The table written in one of its forms (see "The table" above).
std::string renderTable(const CompareTable& table, TableForm form);

}  // namespace velkor
