// The console program's words for its results, for every door: the report FIT
// shows and the log it writes, the message of an error stop, the pauses of the
// report, READ's refusal of a data file, the rows and matrix of a fit in the
// units a reader sees, and the same lines as cells (each value with its field
// and the text of that field) for a door that lays them out itself. The P-V-K
// and f-F tables are in velkor/tables.h.
//
// Contract: pure formatting of what the result holds (the evaluations format
// what the EoS functions of velkor/eos.h return); the texts are byte for byte
// what the console program writes for the same fit (lines end with '\n';
// fixed-width fields keep their blanks), and a cell's text is its field's part
// of that text. Nothing is formatted until a door asks: fit() makes neither
// texts nor cells.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velkor/data.h"
#include "velkor/fit.h"

namespace velkor {

struct FitTexts {
  std::string console;
  std::string log;
};

// The console text is what FIT shows from the engine's first line to the
// question whether to keep the parameters (excluded): the final parameter
// table, the residuals with the prompts of the pauses after every 20 rows and
// after the last ("INPUT <CR> TO CONTINUE", the answer's line end not
// included, as when the answers come from a file), the statistics and the
// matrices; for a stopped fit its message. The log text is what a log file
// opened for the fit holds afterwards: the heading with the data file's name,
// the family, weighting and starting values, every cycle's table and the
// report's log lines. `dataFileName` is the name the log heading shows (the
// first 30 characters).
FitTexts fitTexts(const FitProblem& problem, const FitResult& result, std::string_view dataFileName);

// The pauses of the console's report of a completed fit of `count` data: one
// after the final parameter table, one after every 20 residual rows and one
// after the last row (two follow each other when count is a multiple of 20).
// A file of answers for FIT meets each with one line.
int reportPauses(std::size_t count);

// The console's words for a stop, its lines each without the blanks that
// place it on the console, joined by '\n' (no empty lines, no final line end);
// for kInvalidProblem the engine's fault (empty for a result no fit made);
// empty for a completed fit. The same words for the stops of an E-V fit
// (velkor/energy_fit.h), whose refinement shares every rule of a P-V fit's.
std::string stopMessage(const Refinement& result);

// How a fit ended in plain words, one line, for the doors that have no
// console (the module, the page, the tools): "converged in 5 cycles",
// "not converged: ..." and the words of each stop, with the cycle it came in.
// A sigma stop names its datum by its number from 1 (a door that can name
// the datum's own arrays may say more); kInvalidProblem gives the engine's
// fault (empty for a result no fit made), kCancelled that the result is not
// to be used (a door discards it). The same words for an E-V fit.
std::string endWords(const Refinement& result);

// READ's message for a refused file: its lines without the prompt tag and
// without the blanks that place them on the console, joined by '\n' (for
// kCannotOpen without the file name); empty for kNone.
std::string dataFileMessage(const DataFile& file);

// --- A fit in the units a reader sees --------------------------------------

// A parameter row in the units a reader sees: value, shift and ESD times
// `scale` (1 for raw units; the console shows alpha0 x1e5 and alpha1 x1e8), and
// for the V0 row of a cell-edge fit the zero-pressure edge a0 with its ESD
// sV0 / (3 a0^2), the change of the edge in the cycle as its shift and
// shift / ESD as its ratio (0 when V0 is fixed).
struct ShownRow {
  double value, shift, esd, ratio;
  bool tooLarge;  // the scaled ESD (before any edge conversion) above 100000
};
ShownRow shownRow(const FitResult& result, const CycleTable& table, int parameter, double scale);

// The variance-covariance matrix over the refined parameters in the units of
// the shown rows: element (i, j) is s A^-1_ij scale_i scale_j, and for a
// cell-edge fit the V0 row and column are those of the edge (each divided by
// (a0 3) a0, the diagonal twice).
RefinedMatrix shownCovariance(const FitResult& result, const EosParams& scale);

// --- Cells -------------------------------------------------------------------

// One item of a line as the console writes it: its value, its field and the
// characters of that field.
struct Cell {
  double value = 0.0;  // the number written (an integer too); not-a-number for a text
  std::string field;   // its descriptor: "F10.5", "I1", "A5"
  // The field as the line holds it, blanks included (asterisks where the
  // number does not fit, "NaN" for not-a-number), with a unit written against
  // the number: a weight of 1e9 or more is written in millions, as
  // "   1234.56x10^6".
  std::string text;
};

// One table of a report: each line the console writes there (one layout with
// its items, which may run over two lines of text, as a matrix row of seven)
// is a row of the cells of its items, in the order written; its heading and
// notes are not rows.
struct CellSection {
  std::string name;
  std::vector<std::vector<Cell>> rows;
};
using ReportCells = std::vector<CellSection>;

// The tables of a fit's report as cells, in the order the console writes them:
//   "cycle"        one per cycle (the log's tables): label, refined (0 or 1),
//                  value, shift, ESD, shift/ESD; a huge ESD is no cell (the
//                  console writes TOO LARGE in its place)
//   "final"        the final table, the same cells (its ESD always a number)
//   "residuals"    per datum: V (or the edge a), T of P-V-T data, Pobs,
//                  Pcalc, delP, the weight
//   "statistics"   one row: n, N, Ru, Rw, chi2, chi2w, the two sums of
//                  squares, the largest delta-P
//   "correlation"  per refined parameter: its label and its correlations in
//                  per cent (more than one parameter refined)
//   "covariance"   the same with the variance-covariance matrix in display
//                  units (shownCovariance)
// A stopped fit has its cycle tables only (its message: stopMessage).
ReportCells reportCells(const FitProblem& problem, const FitResult& result);
// The sections named in `sections` alone, in the order the console writes
// them, the same cells as reportCells gives them; the lines of the other
// sections are not formatted (a door that shows the residuals of many data
// only when asked takes the parameter table, the statistics and the matrices
// first).
ReportCells reportCells(const FitProblem& problem, const FitResult& result,
                        std::span<const std::string_view> sections);

// The answers of the console's evaluation commands, each the one section of
// its cells (the numbers in display units: a volume of a cell-edge EoS is its
// edge where the command shows one). x is a volume (the edge of a cell-edge
// EoS) or a pressure, as the command takes it, and t the temperature.
enum class Evaluation {
  // PCAL, "pcal": the label, x, T (of a thermal EoS) and P; with a covariance
  // a second row, the propagated sigma of P.
  kPressure,
  // VCAL, "vcal": the label, V (or the edge) and its ESD (0 without a covariance).
  kVolume,
  // KCAL at a volume, "kcal": V (the volume of an edge typed), K and K'.
  kBulkModulusAtVolume,
  // KCAL at a pressure, "kcal": P, V (or the edge), K and K'.
  kBulkModulusAtPressure,
  // ESD at a pressure, "esd": rows V, K, K' and K'', each the label, the value,
  // its ESD and the first four elements of its row of the propagated matrix
  // (no section without a covariance).
  kEsd,
};
// `covariance` is a fit's over all seven parameters (fullCovariance), or null.
ReportCells evaluationCells(Evaluation evaluation, const Eos& eos, const Matrix7* covariance, double x, double t);

}  // namespace velkor
