// FFCAL: the curve of normalized pressure F against finite strain f that the
// current parameters predict, written to a new file as "f,F" lines. The curve
// is limited either by a maximum strain, stepping in f, or by a pressure limit,
// stepping in P and taking f from the volume at each pressure against the
// parameter V0 (at Tref, also in thermal mode); the rows: src/report/tables.cpp.
// Murnaghan defines no strain and is refused.
#include "calc/calc.h"
#include "console/ask.h"
#include "console/table_file.h"
#include "eos/family.h"
#include "report/range.h"
#include "report/tables.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "   fFCALC> ";
constexpr Layout kAskLimitBy{"/A11,'LIMIT DATASET BY f (STRAIN) OR P (x TO EXIT)?',$"};
constexpr Layout kAskStrainRange{"/A11,' INPUT MAXIMUM f AND STEP SIZE: ',$"};
constexpr Layout kAskPressureRange{"/A11,' INPUT PRESSURE LIMIT AND STEP SIZE: ',$"};
}  // namespace

void runFfcal(RunState& s, Console& c) {
  if (!familyOf(s.eos.family).hasStrain) return;
  NewFile file;
  const FileNameAnswer name = createTableFile(c, kTag, file);
  StreamSink table(file.stream());
  int rows = 0;
  switch (askChoice(c, "XPF", kAskLimitBy, kTag)) {
    case 'X':
      return;
    case 'F': {
      const auto [maximum, step] = askReals<2>(c, kAskStrainRange, kTag);
      const TableRange range{maximum, step};
      if (!rangeAccepted(range, kSmallestStrainLimit)) return;
      rows = writeFfByStrain(table, s.eos, range);
      break;
    }
    default: {  // 'P'
      const auto [limit, step] = askReals<2>(c, kAskPressureRange, kTag);
      const TableRange range{limit, step};
      if (!rangeAccepted(range, kSmallestPressureLimit)) return;
      rows = writeFfByPressure(table, s.eos, range);
      break;
    }
  }
  finishTableFile(c, kTag, rows, name, file);
}

}  // namespace velkor
