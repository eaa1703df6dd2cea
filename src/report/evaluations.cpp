/*
 * Evaluates an equation of state at one point and writes the answer as formatted lines to a Sink.
 * The point is either a pressure, from which the volume is solved first, or a volume, which a
 * cell-edge EoS takes as an edge. Values are computed in volume terms and turned into an edge only
 * for display. evaluationCells drives the same writers with a CellSink; its x is a volume or edge
 * for two of the evaluations and a pressure for the other three.
 */
#include "report/evaluations.h"

#include <cmath>

#include "eos/units.h"
#include "report/cells.h"

namespace velkor {

namespace {

constexpr Layout kPressure{"/TR10,'   PRESSURE AT ',A9,'= ',F10.5,' IS ',F7.3/"};
constexpr Layout kPressureAtTemperature{"/TR10,'   PRESSURE AT ',A9,'= ',F10.5,'AND T = ',F6.1,' IS ',F7.3/"};
constexpr Layout kUncertainty{"TR10,'  ESTIMATED UNCERTAINTY IN P = ',F7.3,' FROM ESD(PARAMS)'/"};

// A6 holds either label of writeVolumeAt, VOLUME or LENGTH, both six characters long.
constexpr Layout kVolume{"/TR14,A6,' IS ',F10.5,'   ESD = ',F10.5/"};

constexpr Layout kAtVolume{"/TR11,'AT V = ',F10.5,' K = ',F8.3,' KP = ',F8.3"};
constexpr Layout kAtPressure{"/TR11,'AT P = ',F8.4,' VOL = ',F10.5,' K = ',F8.3,' KP = ',F8.3"};

constexpr Layout kEsdAtPressure{"/TR10,'THE VAR-COVAR MATRIX AT P =',F6.3,' IS:'/'    PARAMETERS     ESD ',7(TR3,A5)"};
// Label, value, ESD and the first four elements of the row of the matrix.
constexpr Layout kEsdRow{"TR1,A5,2F9.4,TR1,7F8.5"};
// The heading has seven label slots, so the blanks fill those without a derived quantity; the
// fourth blank also labels the K'' row.
constexpr std::array<std::string_view, kParamCount> kDerivedLabel{"V    ", "K    ", "Kp   ", "     ",
                                                                  "     ", "     ", "     "};

}  // namespace

void writePressureAt(Sink& sink, const Eos& eos, const Matrix7* covariance, double x, double t) {
  // The user types an edge for a cell-edge EoS; the EoS works on its cube.
  const double v = eos.linear ? volumeOfEdge(x) : x;
  // The line shows x as typed while the pressure comes from v: an edge of 4 is printed as 4 but
  // evaluated at volume 64.
  const double p = pressureAt(eos, v, t);
  sink.section("pcal");
  if (eos.thermal) {
    sink.write(kPressureAtTemperature, volumeLabel(eos.linear), x, t, p);
  } else {
    sink.write(kPressure, volumeLabel(eos.linear), x, p);
  }
  if (covariance != nullptr) sink.write(kUncertainty, pressureSigma(eos, *covariance, v, t));
  sink.section({});
}

void writeVolumeAt(Sink& sink, const Eos& eos, const Matrix7* covariance, double p, double t) {
  ValueSigma v{volumeAt(eos, p, t), 0.0};
  // Element [0][0] is the variance of V, so its root is the ESD of the volume, not yet of the
  // edge.
  if (covariance != nullptr) v.sigma = std::sqrt(derivedQuantityCovariance(eos, *covariance, p, t)[0][0]);
  std::string_view label = "VOLUME";
  if (eos.linear) {
    label = "LENGTH";
    // Value and ESD are converted together, after the propagation, because the covariance gives
    // the ESD in volume terms.
    v = linearVolumeConvert(v.value, v.sigma, LinearConversion::kVolumeToEdge);
  }
  sink.section("vcal");
  sink.write(kVolume, label, v.value, v.sigma);
  sink.section({});
}

void writeBulkModulusAtVolume(Sink& sink, const Eos& eos, double x, double t) {
  // An edge typed: the volume (its cube) is shown.
  const double v = eos.linear ? volumeOfEdge(x) : x;
  sink.section("kcal");
  sink.write(kAtVolume, v, bulkModulusAt(eos, v, t), bulkModulusPrimeAt(eos, v, t));
  sink.section({});
}

void writeBulkModulusAtPressure(Sink& sink, const Eos& eos, double p, double t) {
  double v = volumeAt(eos, p, t);
  // K and K' must be taken while v is still a volume; after the conversion below it would be an
  // edge.
  const double k = bulkModulusAt(eos, v, t);
  const double kp = bulkModulusPrimeAt(eos, v, t);
  if (eos.linear) v = edgeOfVolume(v);  // the edge; K and K' stay those of the volume
  sink.section("kcal");
  sink.write(kAtPressure, p, v, k, kp);
  sink.section({});
}

void writeEsdRows(Sink& sink, const std::array<std::string_view, kEsdRows>& labels,
                  const std::array<double, kEsdRows>& values, const Matrix7& m) {
  for (int i = 0; i < kEsdRows; ++i)
    sink.write(kEsdRow, labels[i], values[i], std::sqrt(m[i][i]), m[i][0], m[i][1], m[i][2], m[i][3]);
}

void writeEsdAtPressure(Sink& sink, const Eos& eos, const Matrix7& covariance, double p, double t) {
  const PressureState st = stateAtPressure(eos, p, t);
  // The matrix is propagated at the same p and t as the state, so each ESD belongs to the value
  // printed beside it.
  const Matrix7 m = derivedQuantityCovariance(eos, covariance, p, t);
  const auto& d = kDerivedLabel;
  sink.write(kEsdAtPressure, p, d[0], d[1], d[2], d[3], d[4], d[5], d[6]);
  sink.section("esd");
  writeEsdRows(sink, {d[0], d[1], d[2], d[3]}, {st.v, st.k, st.kp, st.kpp}, m);
  sink.section({});
}

ReportCells evaluationCells(Evaluation evaluation, const Eos& eos, const Matrix7* covariance, double x, double t) {
  CellSink sink;
  switch (evaluation) {
    case Evaluation::kPressure: writePressureAt(sink, eos, covariance, x, t); break;
    case Evaluation::kVolume: writeVolumeAt(sink, eos, covariance, x, t); break;
    case Evaluation::kBulkModulusAtVolume: writeBulkModulusAtVolume(sink, eos, x, t); break;
    case Evaluation::kBulkModulusAtPressure: writeBulkModulusAtPressure(sink, eos, x, t); break;
    case Evaluation::kEsd:
      // Without a covariance there is nothing to propagate, so no line is written and the sink
      // stays as constructed.
      if (covariance != nullptr) writeEsdAtPressure(sink, eos, *covariance, x, t);
      break;
  }
  return std::move(sink.cells());
}

}  // namespace velkor
