// The P-V-K table: line 1 the family name after ten blanks; line 2 the column
// heading; then comma-separated rows of fixed-width fields: P, V (the cell edge
// of a cell-edge EoS), K, K', K'', f and F, and with a fit's matrix also the
// propagated sigmas of V, K and K' after their values. The volume field
// switches from F9.5 to F9.2 at 999, row by row, so that large volumes keep
// their digits. The strain is taken against the parameter V0 of the reference
// temperature.
//
// The f-F curve: "f,F" lines (F9.7 and F9.3, no heading), F the model value at
// f. Murnaghan defines no strain and has none.
#include "report/tables.h"

#include <cmath>
#include <sstream>

#include "eos/family.h"
#include "eos/limit_text.h"
#include "report/cells.h"
#include "report/range.h"

namespace velkor {

namespace {

constexpr Layout kFamilyHeading{"TR10,A20"};
// The sigma heading of the volume column is "sig" and the column label's first letter.
constexpr Layout kColumnsWithSigmas{
    "'  Press   ',A6,'    sig',A1,'       K       ','sigK     Kprime  sigKp   Kpp        f        F'"};
constexpr Layout kColumns{"'  Press   ',A6,'     K        Kprime    Kpp','       f       F'"};

constexpr Layout kRowWithSigmas{"F7.3,',',F9.5,',',F8.5,2(',',F9.4,',',F7.4),',',F7.4,2(',',F9.5)"};
constexpr Layout kRowWithSigmasLargeVolume{"F7.3,',',F9.2,',',F8.5,2(',',F9.4,',',F7.4),',',F7.4,2(',',F9.5)"};
constexpr Layout kRow{"F7.3,6(',',F9.5)"};
constexpr Layout kRowLargeVolume{"F7.3,',',F9.2,5(',',F9.5)"};

constexpr Layout kPoint{"F9.7,',',F9.3"};

constexpr double kLargeVolume = 999.0;

// One row at pressure p. The strain is taken against the parameter V0 of the
// reference temperature.
void writeRow(Sink& sink, const Eos& eos, const Matrix7* covariance, double p, double t, SearchWork& work) {
  const PressureState st = stateAtPressure(eos, p, t, &work);
  const double f = strainFromCompression(eos.family, st.v / eos.params[kV0]);
  const double normalized = normalizedPressureModel(eos, f);
  double sigmaK = 0.0;
  double sigmaKp = 0.0;
  ValueSigma v{st.v, 0.0};
  if (covariance != nullptr) {
    const Matrix7 m = derivedQuantityCovariance(eos, *covariance, p, t, &work);
    v.sigma = std::sqrt(m[0][0]);
    sigmaK = std::sqrt(m[1][1]);
    sigmaKp = std::sqrt(m[2][2]);
  }
  if (eos.linear) v = linearVolumeConvert(v.value, v.sigma, LinearConversion::kVolumeToEdge);
  const bool small = v.value < kLargeVolume;
  if (covariance != nullptr) {
    sink.write(small ? kRowWithSigmas : kRowWithSigmasLargeVolume, p, v.value, v.sigma, st.k, sigmaK, st.kp, sigmaKp,
               st.kpp, f, normalized);
  } else {
    sink.write(small ? kRow : kRowLargeVolume, p, v.value, st.k, st.kp, st.kpp, f, normalized);
  }
}

void writePoint(Sink& sink, const Eos& eos, double f) { sink.write(kPoint, f, normalizedPressureModel(eos, f)); }

// The text of a curve, or nullopt where the command writes none.
template <class Write>
std::optional<std::string> curveText(const Eos& eos, const TableRange& range, double smallest, Write write) {
  if (!familyOf(eos.family).hasStrain || !rangeAccepted(range, smallest)) return std::nullopt;
  std::ostringstream out;
  StreamSink sink(out);
  write(sink, eos, range);
  return out.str();
}

}  // namespace

int writePvTable(Sink& sink, const Eos& eos, const Matrix7* covariance, const TableRange& range, double t) {
  const std::string_view label = eos.linear ? "Length" : "Volume";
  sink.write(kFamilyHeading, familyName(eos.family));
  if (covariance != nullptr) {
    sink.write(kColumnsWithSigmas, label, label);
  } else {
    sink.write(kColumns, label);
  }
  SearchWork work{kAnswerEvaluations};  // shared by every search of the table
  sink.section("pvk");
  const int rows = forEachInRange(range, [&](double p) { writeRow(sink, eos, covariance, p, t, work); });
  sink.section({});
  return rows;
}

int writeFfByStrain(Sink& sink, const Eos& eos, const TableRange& range) {
  sink.section("ff");
  const int rows = forEachInRange(range, [&](double f) { writePoint(sink, eos, f); });
  sink.section({});
  return rows;
}

int writeFfByPressure(Sink& sink, const Eos& eos, const TableRange& range) {
  SearchWork work{kAnswerEvaluations};  // shared by every search of the table
  sink.section("ff");
  const int rows = forEachInRange(range, [&](double p) {
    const double v = volumeAt(eos, p, eos.tref, &work);
    writePoint(sink, eos, strainFromCompression(eos.family, v / eos.params[kV0]));
  });
  sink.section({});
  return rows;
}

std::string rangeRefusal(TableRange range, RangeOf of) {
  const double smallest = of == RangeOf::kStrains ? kSmallestStrainLimit : kSmallestPressureLimit;
  switch (rangeFault(range, smallest)) {
    case RangeFault::kNone:
      break;
    case RangeFault::kNotFinite:
      return "the limit and the step must be finite numbers";
    case RangeFault::kLimitTooSmall:
      return "the limit must be at least " + limitText(smallest);
    case RangeFault::kStepAboveLimit:
      return "the step must not be above the limit";
    case RangeFault::kStepNotPositive:
      return "the step must be positive";
    case RangeFault::kTooManySteps:
      return "the range must have at most " + std::to_string(kMaxStepsInRange) + " steps";
  }
  return {};
}

std::optional<std::string> pvTable(const Eos& eos, const Matrix7* covariance, TableRange pressures, double t) {
  if (!rangeAccepted(pressures, kSmallestPressureLimit)) return std::nullopt;
  std::ostringstream out;
  StreamSink sink(out);
  writePvTable(sink, eos, covariance, pressures, t);
  return out.str();
}

std::optional<ReportCells> pvTableCells(const Eos& eos, const Matrix7* covariance, TableRange pressures, double t) {
  if (!rangeAccepted(pressures, kSmallestPressureLimit)) return std::nullopt;
  CellSink sink;
  writePvTable(sink, eos, covariance, pressures, t);
  return std::move(sink.cells());
}

std::optional<std::string> ffTableByStrain(const Eos& eos, TableRange strains) {
  return curveText(eos, strains, kSmallestStrainLimit, writeFfByStrain);
}

std::optional<std::string> ffTableByPressure(const Eos& eos, TableRange pressures) {
  return curveText(eos, pressures, kSmallestPressureLimit, writeFfByPressure);
}

}  // namespace velkor
