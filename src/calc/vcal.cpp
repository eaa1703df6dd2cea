// VCAL: the volume (cell edge in linear mode) at pressures typed one at a time,
// in thermal mode at a temperature typed with each, with its uncertainty
// propagated from a valid fit matrix (0 without one; the answer's line:
// src/report/evaluations.cpp). A negative pressure ends the command; zero, an
// empty line included, gives the zero-pressure volume.
#include "calc/calc.h"
#include "console/ask.h"
#include "report/evaluations.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "   VOLCAL> ";
constexpr Layout kAskPressure{"/A11,' INPUT PRESSURE (-1 TO EXIT): ',$"};
constexpr Layout kAskPressureAndTemperature{"/A11,' INPUT PRESSURE & TEMP (-1 TO EXIT): ',$"};
}  // namespace

void runVcal(RunState& s, Console& c) {
  for (;;) {
    const auto [p, t] =
        askValueAtTemperature(c, s.eos.thermal, s.eos.tref, kAskPressure, kAskPressureAndTemperature, kTag);
    if (p < 0.0) return;
    writeVolumeAt(c, s.eos, s.covarianceValid ? &s.covariance : nullptr, p, t);
  }
}

}  // namespace velkor
