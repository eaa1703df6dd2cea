/*
 * Asks for an output file name until a file can be created under it, and at the end closes that
 * file and reports the outcome.
 */
#include "calc/table_file.h"

#include "shell/ask.h"

namespace velkor {

namespace {
constexpr Layout kAskFileName{"/A11,'INPUT FILENAME FOR DATA OUTPUT: ',$"};
constexpr Layout kRowsWritten{"/A11,I4,' DATA WRITTEN TO FILE ',A30/"};
constexpr Layout kWriteError{"/A11,'*****ERROR WRITING FILE ',A30/"};
}  // namespace

FileNameAnswer createTableFile(Console& c, std::string_view tag, NewFile& file) {
  for (;;) {
    const TypedFileName typed = askFileName(c, kAskFileName, tag);
    // fileNameToOpen is empty for a blank name, which is simply asked again.
    if (typed.fits && file.create(fileNameToOpen(typed.answer))) return typed.answer;
  }
}

void finishTableFile(Console& c, std::string_view tag, int rows, const FileNameAnswer& answer, NewFile& file) {
  // The row count is announced only once close has succeeded; otherwise the user sees the error
  // message instead.
  if (file.close()) {
    c.write(kRowsWritten, tag, rows, answer.view());
  } else {
    c.write(kWriteError, tag, answer.view());
  }
}

}  // namespace velkor
