// VDP: the integral of V dP from zero to typed pressures along the current EoS
// (at a typed temperature in thermal mode), with the number of refinements it
// took and the closed-form Murnaghan integral of the same V0, K0 and K' at the
// reference temperature. A pressure below 0.001 ends the command. The integral
// of a cell-edge EoS would not be an energy, so linear mode is refused.
#include "calc/calc.h"
#include "params/params.h"
#include "velkor/eos.h"
#include "console/ask.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "      VDP> ";
constexpr Layout kNotLinear{"TR11,'*** Integral not valid for linear EoS'/"};
constexpr Layout kAskPressure{"/A11,' INPUT PRESSURE  (0 TO EXIT): ',$"};
constexpr Layout kAskPressureAndTemperature{"/A11,' INPUT PRESSURE & TEMPERATURE (0 TO EXIT): ',$"};
constexpr Layout kIntegral{
    "/TR11,'INTEGRAL TO P = ',F6.2,' IS: ',F10.5,' WITH ',I2,' ITERATIONS'/TR11,'FOR ORDER ',I1,' ',A20/"
    "TR11,'(MURNAGHAN ANALYTIC:       ',F10.5,')'/"};

constexpr double kSmallestPressure = 0.001;
}  // namespace

void runVdp(RunState& s, Console& c) {
  if (s.eos.linear) {
    c.write(kNotLinear);
    return;
  }
  if (!parametersReady(s, c)) return;
  for (;;) {
    const auto [p, t] =
        askValueAtTemperature(c, s.eos.thermal, s.eos.tref, kAskPressure, kAskPressureAndTemperature, kTag);
    if (p < kSmallestPressure) return;
    const double murnaghan = murnaghanIntegral(s.eos.params[kV0], s.eos.params[kK0], s.eos.params[kKp], p);
    const VolumeIntegral integral = integralOfVolume(s.eos, p, t);
    c.write(kIntegral, p, integral.value, integral.refinements, s.eos.order, s.currentFamilyName(), murnaghan);
  }
}

}  // namespace velkor
