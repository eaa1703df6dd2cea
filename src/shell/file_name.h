// File names typed by the user: 30 characters as typed (echoed that way in
// messages), opened with their leading and trailing blanks removed.
#pragma once

#include <string>
#include <string_view>

#include "shell/ask.h"
#include "shell/input.h"

namespace velkor {

using FileNameAnswer = FixedText<30>;

// The name to open: the answer without its surrounding blanks. Empty when the
// answer is blank or holds a NUL byte, which no file name on disk can contain.
std::string fileNameToOpen(const FileNameAnswer& answer);

// A name typed into the 30-character field, and whether it fits: a line that
// is longer than the field without its trailing blanks is never cut short and
// used as a shorter name.
struct TypedFileName {
  FileNameAnswer answer;
  bool fits;
};

bool fitsNameField(std::string_view line);

template <class... Args>
TypedFileName askFileName(Console& c, const Layout& prompt, const Args&... args) {
  const std::string_view line = askLine(c, prompt, args...);
  FieldReader reader(line);
  return {reader.text<30>(), fitsNameField(line)};
}

}  // namespace velkor
