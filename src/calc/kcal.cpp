// KCAL: the bulk modulus K and its pressure derivative K' at the reference
// temperature, at a typed volume (cell edge in linear mode) or at a typed
// pressure, where the volume (or edge) at that pressure is shown as well.
// "X" at the question or an empty line at a value prompt ends the command.
#include <cmath>

#include "calc/calc.h"
#include "calc/point_questions.h"
#include "eos/units.h"
#include "velkor/eos.h"
#include "console/ask.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "    KCAL>  ";
constexpr Layout kAtVolume{"/TR11,'AT V = ',F10.5,' K = ',F8.3,' KP = ',F8.3"};
constexpr Layout kAtPressure{"/TR11,'AT P = ',F8.4,' VOL = ',F10.5,' K = ',F8.3,' KP = ',F8.3"};

// One point at a typed volume; false when the user leaves.
bool atVolume(const RunState& s, Console& c, std::string_view label, double t) {
  const auto typed = askRealOrBlank(c, kAskVolumeOrBlank, kTag, label);
  if (!typed) return false;
  const double a = *typed;
  // In linear mode the typed value is an edge; the volume (its cube) is shown.
  const double v = s.eos.linear ? volumeOfEdge(a) : a;
  c.write(kAtVolume, v, bulkModulusAt(s.eos, v, t), bulkModulusPrimeAt(s.eos, v, t));
  return true;
}

// One point at a typed pressure; false when the user leaves.
bool atPressure(const RunState& s, Console& c, double t) {
  const auto typed = askRealOrBlank(c, kAskPressureOrBlank, kTag);
  if (!typed) return false;
  const double p = *typed;
  double v = volumeAt(s.eos, p, t);
  const double k = bulkModulusAt(s.eos, v, t);
  const double kp = bulkModulusPrimeAt(s.eos, v, t);
  if (s.eos.linear) v = edgeOfVolume(v);  // the edge; K and K' stay those of the volume
  c.write(kAtPressure, p, v, k, kp);
  return true;
}
}  // namespace

void runKcal(RunState& s, Console& c) {
  const double t = s.eos.tref;
  const std::string_view label = volumeLabel(s);
  for (;;) {
    switch (askChoice(c, "VPX", kAskFromPOrV, kTag)) {
      case 'V':
        if (!atVolume(s, c, label, t)) return;
        break;
      case 'P':
        if (!atPressure(s, c, t)) return;
        break;
      default:
        return;
    }
  }
}

}  // namespace velkor
