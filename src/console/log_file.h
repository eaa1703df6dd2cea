// The log file's dialogue, shared by LOG and by FIT (which cannot fit without
// a log): ask for a name until a log file has been opened, then say so. A log
// already open is closed first, with everything written to it complete.
//
// The log never destroys a file: an existing regular file under the name is
// first renamed to the first free NAME~, NAME.~1~, NAME.~2~, ... and the
// console names it. A symbolic link is never renamed and never written through
// onto a file: one to a file, a folder or nothing is refused; one to a device,
// a terminal, a pipe or a socket is written as it is. A named pipe is opened
// only while a program reads it (the open never waits). Every refused name is
// answered with its reason before the question comes again; a blank one is
// asked again silently.
#pragma once

#include <string_view>

#include "console/console.h"

namespace velkor {

inline constexpr std::string_view kLogTag = " LOG-FILE> ";

void openLogFile(Console& c);

}  // namespace velkor
