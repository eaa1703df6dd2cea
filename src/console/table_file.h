// The file-name question of the two table commands (PVCAL, FFCAL). The name is
// asked until a new file of that name has been created: a name too long for
// its 30-character field, a name that exists already (file, directory or
// anything else) and a name that cannot be created are answered with the
// reason and asked again; a blank answer is asked again silently. Nothing
// existing is ever touched.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/file_name.h"
#include "console/new_file.h"

namespace velkor {

// Opens `file` and returns the answer as typed (30 characters, for the echo).
FileNameAnswer createTableFile(Console& c, std::string_view tag, NewFile& file);

// Closes the table file and writes the closing line of a table command: the
// row count and the name as typed, or the write error when any write, the
// last flush or the close failed (what was written stays in the file).
void finishTableFile(Console& c, std::string_view tag, int rows, const FileNameAnswer& answer, NewFile& file);

}  // namespace velkor
