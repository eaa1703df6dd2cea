// PVCAL: a P-V table of the current EoS written to a new file, one row per
// pressure from zero to a limit in even steps (the table's layouts and rows:
// src/report/tables.cpp).
#include "calc/calc.h"
#include "console/ask.h"
#include "console/table_file.h"
#include "report/range.h"
#include "report/tables.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "   PVCALC> ";
constexpr Layout kAskRange{"/A11,'INPUT PRESSURE LIMIT AND STEP: ',$"};
constexpr Layout kAskTemperature{"/A11,' INPUT TEMPERATURE: ',$"};
}  // namespace

void runPvcal(RunState& s, Console& c) {
  NewFile file;
  const FileNameAnswer name = createTableFile(c, kTag, file);
  const auto [limit, step] = askReals<2>(c, kAskRange, kTag);
  const TableRange range{limit, step};
  if (!rangeAccepted(range, kSmallestPressureLimit)) return;  // the new file stays empty
  const double t = s.eos.thermal ? askReal(c, kAskTemperature, kTag) : s.eos.tref;
  StreamSink table(file.stream());
  const int rows = writePvTable(table, s.eos, s.covarianceValid ? &s.covariance : nullptr, range, t);
  finishTableFile(c, kTag, rows, name, file);
}

}  // namespace velkor
