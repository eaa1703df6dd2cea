// Placeholders until the parameter dialogue lands.
#include "params/params.h"

namespace velkor {
void enterParameters(RunState&, Console&) {}
void showParameters(const RunState&, Console&) {}
bool requireParameters(const RunState& s, Console&) { return s.paramsLoaded == 1; }
void runInput(RunState&, Console&) {}
void runParam(RunState&, Console&) {}
}  // namespace velkor
