// The fit report: everything a fit's result shows, with its layouts and
// destinations. The parameter table of every cycle goes to the log; an error
// stop writes only its message; a completed fit adds the final table, the
// residuals (paged by 20 on the console), the statistics and, for more than one
// refined parameter, the correlation and variance-covariance matrices. It
// formats the result and computes nothing.
#pragma once

#include <array>
#include <span>
#include <string>

#include "console/console.h"
#include "velkor/fit.h"

namespace velkor {

// What the report shows besides the result: the data the fit was made on, the
// labels of the parameters and their display factors.
struct ReportSubject {
  std::span<const DataPoint> data;
  const std::array<std::string, kParamCount>& labels;
  const EosParams& scale;
};

// Writes the whole report of the result.
void writeFitReport(const ReportSubject& subject, Console& c, const FitResult& result);

// The message of a stopped fit, to the console (and the log where it goes there).
void writeErrorStop(Console& c, const Refinement& result);

}  // namespace velkor
