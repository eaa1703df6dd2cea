// PCAL: the pressure at volumes (cell edges in linear mode) typed one at a
// time, in thermal mode at a temperature typed with each, followed by its
// uncertainty when a kept fit has left a valid variance-covariance matrix
// (the answer's lines: src/report/evaluations.cpp). A value below 0.001 (an
// empty line too) ends the command.
#include "calc/calc.h"
#include "calc/point_questions.h"
#include "console/ask.h"
#include "report/evaluations.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "GETPRESS>  ";
constexpr Layout kAskValueAndTemperature{"/A11,' INPUT ',A9,' AND TEMPERATURE (<cr> TO EXIT) :',$"};

constexpr double kSmallestValue = 0.001;
}  // namespace

void runPcal(RunState& s, Console& c) {
  const std::string_view label = volumeLabel(s.eos.linear);
  for (;;) {
    const auto [value, t] =
        askValueAtTemperature(c, s.eos.thermal, s.eos.tref, kAskVolumeOrBlank, kAskValueAndTemperature, kTag, label);
    if (value < kSmallestValue) return;
    writePressureAt(c, s.eos, s.covarianceValid ? &s.covariance : nullptr, value, t);
  }
}

}  // namespace velkor
