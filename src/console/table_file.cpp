/*
 * Runs the start and end of a table command's output: one function asks until a new file is open,
 * the other closes it and reports the result. The caller writes the rows in between, through the
 * same NewFile.
 */
#include "console/table_file.h"

#include "console/ask.h"

namespace velkor {

namespace {
constexpr Layout kAskFileName{"/A11,'INPUT FILENAME FOR DATA OUTPUT: ',$"};
constexpr Layout kRowsWritten{"/A11,I4,' DATA WRITTEN TO FILE ',A30/"};
constexpr Layout kWriteError{"/A11,'*****ERROR WRITING FILE ',A30/"};
constexpr Layout kNotCreatedLine{"/A11,'*****FILE NOT CREATED: ',A"};

constexpr std::string_view kNameTaken = "A FILE OF THAT NAME EXISTS";
}  // namespace

FileNameAnswer createTableFile(Console& c, std::string_view tag, NewFile& file) {
  // No `leave` is set, so the question ends only with an opened file and the optional holds a
  // value.
  return *askFileUntilOpen(
      c, kAskFileName, tag,
      [&file](const std::string& name) -> Refusal {
        if (file.create(name)) return kOpened;
        return file.nameTaken() ? kNameTaken : kNotCreated;
      },
      FileQuestion{.refused = [](Console& console, std::string_view t, const FileNameAnswer&, std::string_view reason) {
        // A blank name (no reason) is asked again silently.
        if (!reason.empty()) console.write(kNotCreatedLine, t, reason);
      }});
}

void finishTableFile(Console& c, std::string_view tag, int rows, const FileNameAnswer& answer, NewFile& file) {
  // Closing before the message lets an error in the last flush replace the row count.
  if (file.close()) {
    c.write(kRowsWritten, tag, rows, answer.view());
  } else {
    c.write(kWriteError, tag, answer.view());
  }
}

}  // namespace velkor
