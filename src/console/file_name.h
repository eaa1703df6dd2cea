// File names typed by the user: 30 characters as typed (echoed that way in
// messages), opened with their leading and trailing blanks removed. A line
// longer than the field without its trailing blanks is never cut short and
// used as a shorter name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/ask.h"
#include "text/input.h"

namespace velkor {

using FileNameAnswer = FixedText<30>;

// The name to open: the answer without its surrounding blanks. Empty when the
// answer is blank or holds a NUL byte, which no file name on disk can contain.
std::string fileNameToOpen(const FileNameAnswer& answer);

// A name typed into the 30-character field, and whether it fits.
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

// What a file-name question does besides asking: `leave` ends it without a
// file (READ's EXIT), `refused` is written with the tag and the name as typed
// after every name that does not open (READ's message; the other questions
// ask again silently).
struct FileQuestion {
  bool (*leave)(const FileNameAnswer& answer) = nullptr;
  const Layout* refused = nullptr;
};

// The file-name question: asks until `open(name)` opens the file named by the
// answer (the name to open, empty for a blank answer; a name too long for its
// field is never offered) and returns the answer as typed; nullopt when the
// user leaves.
template <class Open>
std::optional<FileNameAnswer> askFileUntilOpen(Console& c, const Layout& prompt, std::string_view tag, Open&& open,
                                               const FileQuestion& question = {}) {
  for (;;) {
    const TypedFileName typed = askFileName(c, prompt, tag);
    if (question.leave != nullptr && question.leave(typed.answer)) return std::nullopt;
    if (typed.fits && open(fileNameToOpen(typed.answer))) return typed.answer;
    if (question.refused != nullptr) c.write(*question.refused, tag, typed.answer.view());
  }
}

}  // namespace velkor
