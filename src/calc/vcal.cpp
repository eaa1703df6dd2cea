// VCAL: the volume (cell edge in linear mode) at pressures typed one at a time,
// in thermal mode at a temperature typed with each, with its uncertainty
// propagated from a valid fit matrix (0 without one). A negative pressure ends
// the command; zero, an empty line included, gives the zero-pressure volume.
#include <cmath>

#include "calc/calc.h"
#include "velkor/eos.h"
#include "console/ask.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "   VOLCAL> ";
constexpr Layout kAskPressure{"/A11,' INPUT PRESSURE (-1 TO EXIT): ',$"};
constexpr Layout kAskPressureAndTemperature{"/A11,' INPUT PRESSURE & TEMP (-1 TO EXIT): ',$"};
constexpr Layout kVolume{"/TR14,A6,' IS ',F10.5,'   ESD = ',F10.5/"};
}  // namespace

void runVcal(RunState& s, Console& c) {
  const bool thermal = s.eos.thermal;
  for (;;) {
    const auto [p, t] = askValueAtTemperature(c, thermal, s.eos.tref, kAskPressure, kAskPressureAndTemperature, kTag);
    if (p < 0.0) return;
    ValueSigma v{volumeAt(s.eos, p, t), 0.0};
    if (s.covarianceValid) v.sigma = std::sqrt(derivedQuantityCovariance(s.eos, s.covariance, p, t)[0][0]);
    std::string_view label = "VOLUME";
    if (s.eos.linear) {
      label = "LENGTH";
      v = linearVolumeConvert(v.value, v.sigma, LinearConversion::kVolumeToEdge);
    }
    c.write(kVolume, label, v.value, v.sigma);
  }
}

}  // namespace velkor
