// PVCAL: a P-V table of the current EoS written to a new file, one row per
// pressure from zero to a limit in even steps.
//
// The file: line 1 the family name after ten blanks; line 2 the column heading;
// then comma-separated rows of fixed-width fields: P, V (the cell edge in linear
// mode), K, K', K'', f and F, and with a valid fit matrix also the propagated
// sigmas of V, K and K' after their values. The volume field switches from
// F9.5 to F9.2 at 999, row by row, so that large volumes keep their digits.
// The strain is taken against the parameter V0 of the reference temperature.
#include <cmath>
#include <sstream>

#include "calc/calc.h"
#include "calc/range.h"
#include "console/table_file.h"
#include "velkor/eos.h"
#include "console/ask.h"
#include "eos/family.h"
#include "velkor/tables.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "   PVCALC> ";
constexpr Layout kAskRange{"/A11,'INPUT PRESSURE LIMIT AND STEP: ',$"};
constexpr Layout kAskTemperature{"/A11,' INPUT TEMPERATURE: ',$"};

constexpr Layout kFamilyHeading{"TR10,A20"};
// The sigma heading of the volume column is "sig" and the column label's first letter.
constexpr Layout kColumnsWithSigmas{
    "'  Press   ',A6,'    sig',A1,'       K       ','sigK     Kprime  sigKp   Kpp        f        F'"};
constexpr Layout kColumns{"'  Press   ',A6,'     K        Kprime    Kpp','       f       F'"};

constexpr Layout kRowWithSigmas{"F7.3,',',F9.5,',',F8.5,2(',',F9.4,',',F7.4),',',F7.4,2(',',F9.5)"};
constexpr Layout kRowWithSigmasLargeVolume{"F7.3,',',F9.2,',',F8.5,2(',',F9.4,',',F7.4),',',F7.4,2(',',F9.5)"};
constexpr Layout kRow{"F7.3,6(',',F9.5)"};
constexpr Layout kRowLargeVolume{"F7.3,',',F9.2,5(',',F9.5)"};

constexpr double kSmallestLimit = 0.0001;
constexpr double kLargeVolume = 999.0;

// One row at pressure p. The strain is taken against the parameter V0 of the
// reference temperature.
void writeRow(const Eos& eos, const Matrix7* covariance, std::ostream& out, double p, double t, SearchWork& work) {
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
    emit(out, small ? kRowWithSigmas : kRowWithSigmasLargeVolume, p, v.value, v.sigma, st.k, sigmaK, st.kp,
         sigmaKp, st.kpp, f, normalized);
  } else {
    emit(out, small ? kRow : kRowLargeVolume, p, v.value, st.k, st.kp, st.kpp, f, normalized);
  }
}

// The heading and a row per pressure of the range; returns the rows written.
int writePvTable(std::ostream& out, const Eos& eos, const Matrix7* covariance, const Range& range, double t) {
  const std::string_view label = eos.linear ? "Length" : "Volume";
  emit(out, kFamilyHeading, familyName(eos.family));
  if (covariance != nullptr) {
    emit(out, kColumnsWithSigmas, label, label);
  } else {
    emit(out, kColumns, label);
  }
  SearchWork work{kAnswerEvaluations};  // shared by every search of the table
  return forEachInRange(range, [&](double p) { writeRow(eos, covariance, out, p, t, work); });
}

}  // namespace

std::optional<std::string> pvTable(const Eos& eos, const Matrix7* covariance, TableRange pressures, double t) {
  const Range range{pressures.limit, pressures.step};
  if (!rangeAccepted(range, kSmallestLimit)) return std::nullopt;
  std::ostringstream out;
  writePvTable(out, eos, covariance, range, t);
  return out.str();
}

void runPvcal(RunState& s, Console& c) {
  NewFile file;
  const FileNameAnswer name = createTableFile(c, kTag, file);
  const auto [limit, step] = askReals<2>(c, kAskRange, kTag);
  const Range range{limit, step};
  if (!rangeAccepted(range, kSmallestLimit)) return;  // the new file stays empty
  const double t = s.eos.thermal ? askReal(c, kAskTemperature, kTag) : s.eos.tref;
  const int rows = writePvTable(file.stream(), s.eos, s.covarianceValid ? &s.covariance : nullptr, range, t);
  finishTableFile(c, kTag, rows, name, file);
}

}  // namespace velkor
