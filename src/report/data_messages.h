// READ's refusals of a data file, with READ's tag: the file that does not
// open, and the file read but refused (its header, a bad data line, too many
// data, no data). READ writes them in its dialogue; dataFileMessage
// (velkor/report.h) is the same lines for a door.
#pragma once

#include <string_view>

#include "text/sink.h"
#include "velkor/data.h"

namespace velkor {

// The name that does not open (A30: the first 30 characters typed), and the
// way on: another name or EXIT.
void writeOpenError(Sink& sink, std::string_view tag, std::string_view name);
// The refusal of a file read: nothing for kNone and kCannotOpen.
void writeRefusal(Sink& sink, std::string_view tag, const DataFile& file);

}  // namespace velkor
