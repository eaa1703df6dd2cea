// The texts and cells of a fit for a caller without a console: FIT's log and
// its report written by the same writers as in a session, to a sink of texts
// or of cells.
#include <string>

#include "report/cells.h"
#include "report/fit_log.h"
#include "report/fit_report.h"
#include "report/report_tables.h"
#include "text/message.h"
#include "velkor/report.h"

namespace velkor {

namespace {

// The labels of a session whose parameter entry chose the kind of this EoS:
// V0 of a cell-edge EoS under the edge's label "ao   ".
bool enteredAsEdge(const FitProblem& problem) { return problem.start.linear; }

}  // namespace

FitTexts fitTexts(const FitProblem& problem, const FitResult& result, std::string_view dataFileName) {
  std::string name(dataFileName.substr(0, kFileNameWidth));
  name.resize(kFileNameWidth, ' ');
  TextSink sink;
  logHeading(sink, name);
  logFamily(sink, problem);
  logWeighting(sink, problem);
  logInitialValues(sink, problem, enteredAsEdge(problem));
  sink.console.clear();  // the console's part of the log lines comes before the report
  writeFitReport(sink, problem.data, result, enteredAsEdge(problem));
  return {std::move(sink.console), std::move(sink.log)};
}

ReportCells reportCells(const FitProblem& problem, const FitResult& result) {
  CellSink sink;
  writeFitReport(sink, problem.data, result, enteredAsEdge(problem));
  return std::move(sink.cells());
}

int reportPauses(std::size_t count) { return 1 + static_cast<int>(count / kResidualPage) + 1; }

std::string stopMessage(const Refinement& result) {
  if (result.completed()) return {};
  // A result that no fit made (compareEos's row of a start that is not valid)
  // has no fault to tell.
  if (result.end == FitEnd::kInvalidProblem) return result.fault != nullptr ? result.fault : std::string();
  TextSink sink;
  writeErrorStop(sink, result);
  return messageLines(sink.console);
}

}  // namespace velkor
