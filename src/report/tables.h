// The writers of the two table files, PVCAL's P-V-K table and FFCAL's f-F
// curve, for the commands (to the file) and the doors (velkor/tables.h). Each
// writes the rows of an accepted range (range.h) and returns their number; the
// rows are the section "pvk" or "ff" of the sink.
#pragma once

#include "text/sink.h"
#include "velkor/eos.h"
#include "velkor/tables.h"

namespace velkor {

// The least limit of a range of pressures and of strains.
inline constexpr double kSmallestPressureLimit = 0.0001;
inline constexpr double kSmallestStrainLimit = 0.00001;

// The family heading, the column heading and a row per pressure at t; with a
// covariance (raw units, over all seven parameters) the sigmas of V, K and K'.
int writePvTable(Sink& sink, const Eos& eos, const Matrix7* covariance, const TableRange& range, double t);
// "f,F" rows, stepping in f, or stepping in P (f from the volume at each
// pressure at Tref, against the parameter V0, also in thermal mode).
int writeFfByStrain(Sink& sink, const Eos& eos, const TableRange& range);
int writeFfByPressure(Sink& sink, const Eos& eos, const TableRange& range);

}  // namespace velkor
