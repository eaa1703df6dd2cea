// File names typed by the user: 30 characters as typed (echoed that way in
// messages), opened with their leading and trailing blanks removed.
#pragma once

#include <string>

#include "text/input.h"

namespace velkor {

using FileNameAnswer = FixedText<30>;

// The name to open: the answer without its surrounding blanks. Empty when the
// answer is blank or holds a NUL byte, which no file name on disk can contain.
std::string fileNameToOpen(const FileNameAnswer& answer);

}  // namespace velkor
