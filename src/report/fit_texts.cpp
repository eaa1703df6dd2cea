// The texts and cells of a fit for a caller without a console: FIT's log and
// its report written by the same writers as in a session, to a sink of texts
// or of cells.
#include <cstdio>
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

ReportCells reportCells(const FitProblem& problem, const FitResult& result,
                        std::span<const std::string_view> sections) {
  CellSink sink(sections);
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

namespace {

std::string cyclesWords(int cycles) { return std::to_string(cycles) + (cycles == 1 ? " cycle" : " cycles"); }

// The limit of convergence as %g writes it (1e-05): no decimal point, so no
// locale enters it.
std::string limitWords() {
  char text[32];
  std::snprintf(text, sizeof text, "%g", kConvergenceLimit);
  return text;
}

}  // namespace

std::string endWords(const Refinement& result) {
  switch (result.end) {
    case FitEnd::kConverged:
      return "converged in " + cyclesWords(result.cycles);
    case FitEnd::kNotConverged:
      return "not converged: the sum of |shift/ESD| did not fall below " + limitWords() + " in " +
             cyclesWords(result.cycles) + "; the values are those of the last cycle";
    case FitEnd::kSigmaError:
      return "sigma error: the sigma (or effective variance) of datum " + std::to_string(result.sigmaDatum) +
             " is too small or zero for a weight";
    case FitEnd::kCholeskiError:
      return "CHOLESKI error: the normal matrix is not positive definite in cycle " +
             std::to_string(result.cycles + 1) +
             " (a parameter the data do not determine, or starting values far off)";
    case FitEnd::kTooFewData:
      return "too few data: a fit needs more data than refined parameters";
    case FitEnd::kDiverged:
      return "diverged in cycle " + std::to_string(result.cycles) +
             ": V0 or K0 not positive or a parameter not a number; the values are those before that cycle "
             "(try other starting values)";
    case FitEnd::kCancelled:
      return "stopped on request after " + cyclesWords(result.cycles) + ": the result is not to be used";
    case FitEnd::kInvalidProblem:
      break;
  }
  // The engine's fault; a result that no fit made has none to tell.
  return result.fault != nullptr ? result.fault : std::string();
}

}  // namespace velkor
