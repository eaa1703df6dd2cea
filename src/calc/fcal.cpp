// FCAL: finite strain f and normalized pressure F of pressure-volume points.
// In the EoS mode the points lie on the current EoS (a typed volume or a typed
// pressure, the other from the EoS at Tref); in the PV mode the user types
// measured pairs with a family and a V0 of their own, and no parameters are
// used. F is always the normalized pressure of the point itself, from f and P.
// No edge conversion is made: in linear mode the values are cubes of edges.
// The command refuses a current Murnaghan EoS, which defines no strain.
#include "calc/calc.h"
#include "calc/point_questions.h"
#include "velkor/eos.h"
#include "eos/family.h"
#include "params/params.h"
#include "console/ask.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "   FFCAL>  ";
constexpr Layout kAskMode{"/A11,' USE EOS OR INPUT P & V (EOS, PV, X)? ',$"};
constexpr Layout kAskV0{"/A11,'INPUT Vo :',$"};
constexpr Layout kAskPressureAndVolume{"/A11,' INPUT P AND V (0,0 TO EXIT):',$"};
constexpr Layout kAskVolume{"/A11,' INPUT VOLUME (<cr> TO EXIT) :',$"};
constexpr Layout kAtPressure{"/TR11,'AT P = ',F8.4,' VOL = ',F10.5,' V/Vo = ',F8.5/TR11,'   f = ',F8.6,' F = ',F8.3"};
constexpr Layout kAtVolume{"/TR11,'AT V = ',F10.5,' V/Vo = ',F8.5/TR11,'   f = ',F8.6,' F = ',F8.3"};

constexpr double kSmallestV0 = 0.001;
constexpr double kSmallestVolume = 0.0001;

struct StrainPoint {
  double x, f, F;  // compression V/V0, strain, normalized pressure
};

StrainPoint strainPoint(EosFamily family, double p, double v, double v0) {
  const double x = v / v0;
  const double f = strainFromCompression(family, x);
  return {x, f, normalizedPressure(family, f, p)};
}

void pvMode(Console& c) {
  const std::optional<EosFamily> family = askFamily(c, kTag);
  if (!family) return;
  for (;;) {  // the V0 prompt; an unreadable pair comes back here
    const double v0 = askReal(c, kAskV0, kTag);
    if (v0 < kSmallestV0) return;
    for (;;) {
      const auto pair = askRealsOnce<2>(c, kAskPressureAndVolume, kTag);
      if (!pair) break;
      const auto [p, v] = *pair;
      if (v < kSmallestVolume) return;
      const StrainPoint q = strainPoint(*family, p, v, v0);
      c.write(kAtPressure, p, v, q.x, q.f, q.F);
    }
  }
}

void eosMode(RunState& s, Console& c) {
  if (!parametersReady(s, c)) return;
  for (;;) {
    const char choice = askChoice(c, "VPX", kAskFromPOrV, kTag);
    if (choice == 'V') {
      const auto v = askRealOrBlank(c, kAskVolume, kTag);
      if (!v) return;
      const double p = pressureAt(s.eos, *v, s.eos.tref);
      const StrainPoint q = strainPoint(s.eos.family, p, *v, s.eos.params[kV0]);
      c.write(kAtVolume, *v, q.x, q.f, q.F);
    } else if (choice == 'P') {
      const auto p = askRealOrBlank(c, kAskPressureOrBlank, kTag);
      if (!p) return;
      const double v = volumeAt(s.eos, *p, s.eos.tref);
      const StrainPoint q = strainPoint(s.eos.family, *p, v, s.eos.params[kV0]);
      c.write(kAtPressure, *p, v, q.x, q.f, q.F);
    } else {
      return;
    }
  }
}
}  // namespace

void runFcal(RunState& s, Console& c) {
  if (!familyOf(s.eos.family).hasStrain) return;
  switch (askChoice(c, "XEP", kAskMode, kTag)) {
    case 'E':
      eosMode(s, c);
      break;
    case 'P':
      pvMode(c);
      break;
    default:
      break;
  }
}

}  // namespace velkor
