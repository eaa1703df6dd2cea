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

using FileNameAnswer = FixedText<kFileNameWidth>;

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
  return {reader.text<kFileNameWidth>(), fitsNameField(line)};
}

// What became of a name offered to be opened: kOpened, or the reason it was
// refused (the words of the question's reason line; empty for a blank name).
using Refusal = std::optional<std::string_view>;
inline constexpr Refusal kOpened = std::nullopt;
// The reason for a name under which no file could be created.
inline constexpr std::string_view kNotCreated = "THE FILE CANNOT BE CREATED";
inline constexpr std::string_view kNameTooLong = "NAME LONGER THAN 30 CHARACTERS";

// What a file-name question does besides asking: `leave` ends it without a
// file (READ's EXIT), `refused` answers every name that does not open, given
// the tag, the name as typed and the reason (READ's message; the other
// questions write the reason, and nothing for a blank name).
struct FileQuestion {
  bool (*leave)(const FileNameAnswer& answer) = nullptr;
  void (*refused)(Console& c, std::string_view tag, const FileNameAnswer& answer, std::string_view reason) = nullptr;
};

// The file-name question: asks until `open(name)` opens the file named by the
// answer (the name to open; a blank answer and a name too long for its field
// are refused without being offered) and returns the answer as typed; nullopt
// when the user leaves.
template <class Open>
std::optional<FileNameAnswer> askFileUntilOpen(Console& c, const Layout& prompt, std::string_view tag, Open&& open,
                                               const FileQuestion& question = {}) {
  for (;;) {
    const TypedFileName typed = askFileName(c, prompt, tag);
    if (question.leave != nullptr && question.leave(typed.answer)) return std::nullopt;
    Refusal refusal = kNameTooLong;
    if (typed.fits) refusal = typed.answer.trimmed().empty() ? Refusal{""} : open(fileNameToOpen(typed.answer));
    if (!refusal) return typed.answer;
    if (question.refused != nullptr) question.refused(c, tag, typed.answer, *refusal);
  }
}

}  // namespace velkor
