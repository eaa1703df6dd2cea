// The texts of a fit for a caller without a console: FIT's log and its report
// written by the same writers as in a session, to a console on strings whose
// log is kept in memory.
#include <sstream>
#include <string>

#include "fit/fit_log.h"
#include "fit/report.h"
#include "fit/report_tables.h"
#include "state/run_state.h"
#include "text/message.h"
#include "velkor/report.h"

namespace velkor {

namespace {

// Empty answers for every pause of the report, and one to spare.
std::string pauseAnswers(const FitResult& result) { return std::string(reportPauses(result.data.size()) + 1, '\n'); }

}  // namespace

FitTexts fitTexts(const FitProblem& problem, const FitResult& result, std::string_view dataFileName) {
  std::istringstream in(pauseAnswers(result));
  std::ostringstream out;
  std::string name(dataFileName.substr(0, kFileNameWidth));
  name.resize(kFileNameWidth, ' ');
  FitTexts texts;
  {
    Console c(in, out);
    c.openMemoryLog();
    logHeading(c, name);
    logFamily(c, problem);
    logWeighting(c, problem);
    logInitialValues(c, problem);
    c.flush();
    const std::size_t before = out.str().size();  // the console's part of the log lines
    writeFitReport(problem.data, c, result);
    c.flush();
    texts.console = out.str().substr(before);
    texts.log = c.memoryLogText();
  }
  return texts;
}

int reportPauses(std::size_t count) { return 1 + static_cast<int>(count / kResidualPage) + 1; }

std::string stopMessage(const FitResult& result) {
  if (result.completed()) return {};
  // A result that no fit made (compareEos's row of a start that is not valid)
  // has no fault to tell.
  if (result.end == FitEnd::kInvalidProblem) return result.fault != nullptr ? result.fault : std::string();
  std::istringstream in;
  std::ostringstream out;
  Console c(in, out);
  writeErrorStop(c, result);
  c.flush();
  return messageLines(out.str());
}

}  // namespace velkor
