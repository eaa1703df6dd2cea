// The console program's words for a fit: the report FIT shows, the log it
// writes, the message of an error stop and the pauses of the report, formatted
// by the program's own layouts from a FitProblem and its FitResult
// (velkor/fit.h).
//
// Contract: pure formatting (nothing is computed that the result does not
// hold); the texts are byte for byte what the console program writes for the
// same fit (lines end with '\n'; fixed-width fields keep their blanks).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "velkor/fit.h"

namespace velkor {

struct FitTexts {
  std::string console;
  std::string log;
};

// The console text is what FIT shows from the engine's first line to the
// question whether to keep the parameters (excluded): the final parameter
// table, the residuals with the prompts of the pauses after every 20 rows and
// after the last ("INPUT <CR> TO CONTINUE", the answer's line end not
// included, as when the answers come from a file), the statistics and the
// matrices; for a stopped fit its message. The log text is what a log file
// opened for the fit holds afterwards: the heading with the data file's name,
// the family, weighting and starting values, every cycle's table and the
// report's log lines. `dataFileName` is the name the log heading shows (the
// first 30 characters).
FitTexts fitTexts(const FitProblem& problem, const FitResult& result, std::string_view dataFileName);

// The pauses of the console's report of a completed fit of `count` data: one
// after the final parameter table, one after every 20 residual rows and one
// after the last row (two follow each other when count is a multiple of 20).
// A file of answers for FIT meets each with one line.
int reportPauses(std::size_t count);

// The console's words for a stop, its lines each without the blanks that
// place it on the console, joined by '\n' (no empty lines, no final line end);
// for kInvalidProblem the engine's fault (empty for a result no fit made);
// empty for a completed fit. The same words for the stops of an E-V fit
// (velkor/energy_fit.h), whose refinement shares every rule of a P-V fit's.
std::string stopMessage(const Refinement& result);

}  // namespace velkor
