// LOG: the log file's dialogue, which FIT runs too when no log is open.
#include "app/commands.h"
#include "console/log_file.h"

namespace velkor {

void runLog(RunState&, Console& c) { openLogFile(c); }

}  // namespace velkor
