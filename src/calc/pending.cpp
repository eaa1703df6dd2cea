// Placeholders until the calculation commands land.
#include "calc/calc.h"

namespace velkor {
void runPcal(RunState&, Console&) {}
void runVcal(RunState&, Console&) {}
void runKcal(RunState&, Console&) {}
void runFcal(RunState&, Console&) {}
void runVdp(RunState&, Console&) {}
void runPvcal(RunState&, Console&) {}
void runFfcal(RunState&, Console&) {}
void runEsd(RunState&, Console&) {}
}  // namespace velkor
