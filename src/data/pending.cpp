// Placeholders until the data commands land.
#include "data/data.h"

namespace velkor {
void runRead(RunState&, Console&) {}
void runList(RunState&, Console&) {}
}  // namespace velkor
