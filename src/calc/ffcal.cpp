// FFCAL: the curve of normalized pressure F against finite strain f that the
// current parameters predict, written to a new file as "f,F" lines (F9.7 and
// F9.3, no heading). The curve is limited either by a maximum strain, stepping
// in f, or by a pressure limit, stepping in P and taking f from the volume at
// each pressure against the parameter V0 (at Tref, also in thermal mode). In
// both branches F is the model value at f. Murnaghan defines no strain and is
// refused.
#include <sstream>

#include "calc/calc.h"
#include "calc/range.h"
#include "console/table_file.h"
#include "velkor/eos.h"
#include "eos/family.h"
#include "console/ask.h"
#include "velkor/tables.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "   fFCALC> ";
constexpr Layout kAskLimitBy{"/A11,'LIMIT DATASET BY f (STRAIN) OR P (x TO EXIT)?',$"};
constexpr Layout kAskStrainRange{"/A11,' INPUT MAXIMUM f AND STEP SIZE: ',$"};
constexpr Layout kAskPressureRange{"/A11,' INPUT PRESSURE LIMIT AND STEP SIZE: ',$"};
constexpr Layout kPoint{"F9.7,',',F9.3"};

constexpr double kSmallestStrain = 0.00001;
constexpr double kSmallestPressure = 0.0001;

void writePoint(const Eos& eos, std::ostream& out, double f) { emit(out, kPoint, f, normalizedPressureModel(eos, f)); }

int writeByStrain(std::ostream& out, const Eos& eos, const Range& range) {
  return forEachInRange(range, [&](double f) { writePoint(eos, out, f); });
}

// Stepping in P: f from the volume at each pressure at Tref, against the
// parameter V0 (also in thermal mode).
int writeByPressure(std::ostream& out, const Eos& eos, const Range& range) {
  SearchWork work{kAnswerEvaluations};  // shared by every search of the table
  return forEachInRange(range, [&](double p) {
    const double v = volumeAt(eos, p, eos.tref, &work);
    writePoint(eos, out, strainFromCompression(eos.family, v / eos.params[kV0]));
  });
}

// The text of a curve, or nullopt where the command writes none.
template <class Write>
std::optional<std::string> curveText(const Eos& eos, TableRange limits, double smallest, Write write) {
  const Range range{limits.limit, limits.step};
  if (!familyOf(eos.family).hasStrain || !rangeAccepted(range, smallest)) return std::nullopt;
  std::ostringstream out;
  write(out, eos, range);
  return out.str();
}

}  // namespace

std::optional<std::string> ffTableByStrain(const Eos& eos, TableRange strains) {
  return curveText(eos, strains, kSmallestStrain, writeByStrain);
}

std::optional<std::string> ffTableByPressure(const Eos& eos, TableRange pressures) {
  return curveText(eos, pressures, kSmallestPressure, writeByPressure);
}

void runFfcal(RunState& s, Console& c) {
  if (!familyOf(s.eos.family).hasStrain) return;
  NewFile file;
  const FileNameAnswer name = createTableFile(c, kTag, file);
  const Eos eos = s.eos;
  int rows = 0;
  switch (askChoice(c, "XPF", kAskLimitBy, kTag)) {
    case 'X':
      return;
    case 'F': {
      const auto [maximum, step] = askReals<2>(c, kAskStrainRange, kTag);
      const Range range{maximum, step};
      if (!rangeAccepted(range, kSmallestStrain)) return;
      rows = writeByStrain(file.stream(), eos, range);
      break;
    }
    default: {  // 'P'
      const auto [limit, step] = askReals<2>(c, kAskPressureRange, kTag);
      const Range range{limit, step};
      if (!rangeAccepted(range, kSmallestPressure)) return;
      rows = writeByPressure(file.stream(), eos, range);
      break;
    }
  }
  finishTableFile(c, kTag, rows, name, file);
}

}  // namespace velkor
