// The console program's two table files as text: PVCAL's P-V-K table and
// FFCAL's f-F curve, for an EoS value (velkor/eos.h), row for row and byte for
// byte as the commands write them; the P-V-K table also as cells.
//
// Contract: pure; a range that is not accepted gives no table (std::nullopt),
// as the commands then write nothing; the volume searches of one table share
// the bound kAnswerEvaluations; values the EoS does not define print as the
// console prints them ("NaN").
#pragma once

#include <optional>
#include <string>

#include "velkor/eos.h"
#include "velkor/report.h"

namespace velkor {

// A table runs over 0, s, 2s, ... (repeated addition) up to the largest value
// not above limit + 0.999 s. A range is accepted only when the limit and the
// step are finite numbers, the limit is at least the table's minimum (1e-4 for
// pressures, 1e-5 for strains), the step is positive and not above the limit,
// and there are at most 1000 steps.
struct TableRange {
  double limit = 0.0;
  double step = 0.0;
};

// What a range steps through: pressures (the P-V-K table, the f-F curve by
// pressure) or strains (the f-F curve by strain), which have their own least
// limits.
enum class RangeOf { kPressures, kStrains };

// Why the tables refuse a range, the first rule it breaks in the order above,
// in words for the doors: "the limit and the step must be finite numbers",
// "the limit must be at least 1e-4" (1e-5 for strains), "the step must not be
// above the limit", "the step must be positive" or "the range must have at
// most 1000 steps"; empty for a range the tables accept.
std::string rangeRefusal(TableRange range, RangeOf of);

// The P-V-K table at temperature t (pass tref for an isothermal EoS): the
// family heading, the column heading, one row per pressure with P, V (the edge
// of a cell-edge EoS), K, K', K'', f and F; with a covariance (a kept fit's,
// raw units) also the propagated sigmas of V, K and K'.
std::optional<std::string> pvTable(const Eos& eos, const Matrix7* covariance, TableRange pressures, double t);
// The same table as cells (velkor/report.h): the section "pvk", a row per
// pressure with the cells of its values in the order of the columns.
std::optional<ReportCells> pvTableCells(const Eos& eos, const Matrix7* covariance, TableRange pressures, double t);

// The f-F curve, "f,F" lines: stepping in f up to a maximum strain, or stepping
// in P (f from the volume at each pressure at tref). Not for Murnaghan, which
// has no strain (std::nullopt).
std::optional<std::string> ffTableByStrain(const Eos& eos, TableRange strains);
std::optional<std::string> ffTableByPressure(const Eos& eos, TableRange pressures);

}  // namespace velkor
