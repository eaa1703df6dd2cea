// KCAL: the bulk modulus K and its pressure derivative K' at the reference
// temperature, at a typed volume (cell edge in linear mode) or at a typed
// pressure, where the volume (or edge) at that pressure is shown as well (the
// answers' lines: src/report/evaluations.cpp). "X" at the question or an empty
// line at a value prompt ends the command.
#include "calc/calc.h"
#include "calc/point_questions.h"
#include "console/ask.h"
#include "report/evaluations.h"

namespace velkor {

namespace {
constexpr std::string_view kTag = "    KCAL>  ";
}  // namespace

void runKcal(RunState& s, Console& c) {
  const double t = s.eos.tref;
  for (;;) {
    switch (askChoice(c, "VPX", kAskFromPOrV, kTag)) {
      case 'V': {
        const auto x = askRealOrBlank(c, kAskVolumeOrBlank, kTag, volumeLabel(s.eos.linear));
        if (!x) return;
        writeBulkModulusAtVolume(c, s.eos, *x, t);
        break;
      }
      case 'P': {
        const auto p = askRealOrBlank(c, kAskPressureOrBlank, kTag);
        if (!p) return;
        writeBulkModulusAtPressure(c, s.eos, *p, t);
        break;
      }
      default:
        return;
    }
  }
}

}  // namespace velkor
