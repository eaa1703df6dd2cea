// PCAL: the pressure at volumes (cell edges in linear mode) typed one at a
// time, in thermal mode at a temperature typed with each, followed by its
// uncertainty when a kept fit has left a valid variance-covariance matrix.
// A value below 0.001 (an empty line too) ends the command.
#include "calc/calc.h"
#include "calc/point_questions.h"
#include "eos/units.h"
#include "velkor/eos.h"
#include "console/ask.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "GETPRESS>  ";
constexpr Layout kAskValueAndTemperature{"/A11,' INPUT ',A9,' AND TEMPERATURE (<cr> TO EXIT) :',$"};
constexpr Layout kPressure{"/TR10,'   PRESSURE AT ',A9,'= ',F10.5,' IS ',F7.3/"};
constexpr Layout kPressureAtTemperature{"/TR10,'   PRESSURE AT ',A9,'= ',F10.5,'AND T = ',F6.1,' IS ',F7.3/"};
constexpr Layout kUncertainty{"TR10,'  ESTIMATED UNCERTAINTY IN P = ',F7.3,' FROM ESD(PARAMS)'/"};

constexpr double kSmallestValue = 0.001;
}  // namespace

void runPcal(RunState& s, Console& c) {
  const std::string_view label = volumeLabel(s);
  const bool thermal = s.eos.thermal;
  for (;;) {
    const auto [value, t] =
        askValueAtTemperature(c, thermal, s.eos.tref, kAskVolumeOrBlank, kAskValueAndTemperature, kTag, label);
    if (value < kSmallestValue) return;
    // The user types an edge in linear mode; the EoS works on its cube.
    const double v = s.eos.linear ? volumeOfEdge(value) : value;
    const double p = pressureAt(s.eos, v, t);
    if (thermal) {
      c.write(kPressureAtTemperature, label, value, t, p);
    } else {
      c.write(kPressure, label, value, p);
    }
    if (s.covarianceValid) c.write(kUncertainty, pressureSigma(s.eos, s.covariance, v, t));
  }
}

}  // namespace velkor
