// The answers of the evaluation commands PCAL, VCAL, KCAL and ESD, for the
// commands (to the console) and the doors (evaluationCells, velkor/report.h):
// each evaluates the EoS with the functions of velkor/eos.h and writes its
// lines, as the section named after its command. A covariance is a fit's over
// all seven parameters (raw units), or null when there is none.
#pragma once

#include <array>
#include <string_view>

#include "text/sink.h"
#include "velkor/eos.h"

namespace velkor {

// What the user types for a volume: a cell edge of a cell-edge EoS (9 characters).
inline std::string_view volumeLabel(bool linear) { return linear ? "CELL EDGE" : "VOLUME   "; }

// PCAL at the volume (edge) x typed: the pressure, at t for a thermal EoS, and
// with a covariance its propagated uncertainty.
void writePressureAt(Sink& sink, const Eos& eos, const Matrix7* covariance, double x, double t);
// VCAL at pressure p: the volume (the edge of a cell-edge EoS) with its ESD
// propagated from V0, K0 and K' (0 without a covariance).
void writeVolumeAt(Sink& sink, const Eos& eos, const Matrix7* covariance, double p, double t);
// KCAL at the volume (edge) x typed: the volume, K and K'.
void writeBulkModulusAtVolume(Sink& sink, const Eos& eos, double x, double t);
// KCAL at pressure p: the volume there (the edge of a cell-edge EoS), K and K'.
void writeBulkModulusAtPressure(Sink& sink, const Eos& eos, double p, double t);

// ESD's rows of four quantities: the label, the value, its ESD (the root of
// the diagonal element of m) and the first four elements of its row of m.
inline constexpr int kEsdRows = 4;
void writeEsdRows(Sink& sink, const std::array<std::string_view, kEsdRows>& labels,
                  const std::array<double, kEsdRows>& values, const Matrix7& m);
// ESD at pressure p: the heading, and V, K, K' and K'' with the matrix of V, K
// and K' that the covariance propagates there (K'' with zero variance).
void writeEsdAtPressure(Sink& sink, const Eos& eos, const Matrix7& covariance, double p, double t);

}  // namespace velkor
