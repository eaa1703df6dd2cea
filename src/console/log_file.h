// The log file's dialogue, shared by LOG and by FIT (which cannot fit without
// a log): ask for a name until a log file has been created, then say so. A log
// already open is closed first, with everything written to it complete.
#pragma once

#include <string_view>

#include "console/console.h"

namespace velkor {

inline constexpr std::string_view kLogTag = " LOG-FILE> ";

void openLogFile(Console& c);

}  // namespace velkor
