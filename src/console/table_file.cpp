#include "console/table_file.h"

#include "console/ask.h"

namespace velkor {

namespace {
constexpr Layout kAskFileName{"/A11,'INPUT FILENAME FOR DATA OUTPUT: ',$"};
constexpr Layout kRowsWritten{"/A11,I4,' DATA WRITTEN TO FILE ',A30/"};
constexpr Layout kWriteError{"/A11,'*****ERROR WRITING FILE ',A30/"};
}  // namespace

FileNameAnswer createTableFile(Console& c, std::string_view tag, NewFile& file) {
  // create() refuses the empty name of a blank answer, which is simply asked again.
  return *askFileUntilOpen(c, kAskFileName, tag, [&file](const std::string& name) { return file.create(name); });
}

void finishTableFile(Console& c, std::string_view tag, int rows, const FileNameAnswer& answer, NewFile& file) {
  if (file.close()) {
    c.write(kRowsWritten, tag, rows, answer.view());
  } else {
    c.write(kWriteError, tag, answer.view());
  }
}

}  // namespace velkor
