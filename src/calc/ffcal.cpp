// FFCAL: the curve of normalized pressure F against finite strain f that the
// current parameters predict, written to a new file as "f,F" lines (F9.7 and
// F9.3, no heading). The curve is limited either by a maximum strain, stepping
// in f, or by a pressure limit, stepping in P and taking f from the volume at
// each pressure against the parameter V0 (at Tref, also in thermal mode). In
// both branches F is the model value at f. Murnaghan defines no strain and is
// refused.
#include "calc/calc.h"
#include "calc/range.h"
#include "console/table_file.h"
#include "velkor/eos.h"
#include "eos/family.h"
#include "console/ask.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "   fFCALC> ";
constexpr Layout kAskLimitBy{"/A11,'LIMIT DATASET BY f (STRAIN) OR P (x TO EXIT)?',$"};
constexpr Layout kAskStrainRange{"/A11,' INPUT MAXIMUM f AND STEP SIZE: ',$"};
constexpr Layout kAskPressureRange{"/A11,' INPUT PRESSURE LIMIT AND STEP SIZE: ',$"};
constexpr Layout kPoint{"F9.7,',',F9.3"};

constexpr double kSmallestStrain = 0.00001;
constexpr double kSmallestPressure = 0.0001;

void writePoint(const RunState& s, std::ostream& out, double f) { emit(out, kPoint, f, normalizedPressureModel(eosOf(s), f)); }
}  // namespace

void runFfcal(RunState& s, Console& c) {
  if (!familyOf(s.eosType).hasStrain) return;
  NewFile file;
  const FileNameAnswer name = createTableFile(c, kTag, file);
  std::ostream& out = file.stream();
  int rows = 0;
  switch (askChoice(c, "XPF", kAskLimitBy, kTag)) {
    case 'X':
      return;
    case 'F': {
      const auto [maximum, step] = askReals<2>(c, kAskStrainRange, kTag);
      const Range range{maximum, step};
      if (!rangeAccepted(range, kSmallestStrain)) return;
      rows = forEachInRange(range, [&](double f) { writePoint(s, out, f); });
      break;
    }
    default: {  // 'P'
      const auto [limit, step] = askReals<2>(c, kAskPressureRange, kTag);
      const Range range{limit, step};
      if (!rangeAccepted(range, kSmallestPressure)) return;
      const Eos eos = eosOf(s);
      SearchWork work{kAnswerEvaluations};  // shared by every search of the table
      rows = forEachInRange(range, [&](double p) {
        const double v = volumeAt(eos, p, s.Tref, &work);
        writePoint(s, out, strainFromCompression(s.eosType, v / s.params[kV0]));
      });
      break;
    }
  }
  finishTableFile(c, kTag, rows, name, file);
}

}  // namespace velkor
