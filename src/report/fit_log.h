// The log lines that FIT writes around the engine's report: the heading of the
// command, and per pass the family, the weighting scheme and the starting
// values. The dialogue writes them between its questions; the texts of a fit
// for a door write them in one go.
#pragma once

#include <array>
#include <string_view>

#include "text/sink.h"
#include "velkor/fit.h"

namespace velkor {

// The letter of each sigma (kSigP, kSigT, kSigV) in FIT's question and its log.
inline constexpr std::array<std::string_view, 3> kSigmaLetter{"P", "T", "V"};

// The heading, once per FIT command, with the data file's name (30 characters).
void logHeading(Sink& sink, std::string_view fileName);
// The family line and, for a cell-edge fit, the note that it is one.
void logFamily(Sink& sink, const FitProblem& problem);
// The weighting scheme; with sigmas in the weights the line is ended on the
// console too.
void logWeighting(Sink& sink, const FitProblem& problem);
// The starting values with their meaning and unit, in display units; V0
// under the edge's label "ao   " when edgeLabel (parameterLabel,
// velkor/families.h).
void logInitialValues(Sink& sink, const FitProblem& problem, bool edgeLabel);

}  // namespace velkor
