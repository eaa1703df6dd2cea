#include "console/table_file.h"

#include "console/ask.h"

namespace velkor {

namespace {
constexpr Layout kAskFileName{"/A11,'INPUT FILENAME FOR DATA OUTPUT: ',$"};
constexpr Layout kRowsWritten{"/A11,I4,' DATA WRITTEN TO FILE ',A30/"};
}  // namespace

FileNameAnswer createTableFile(Console& c, std::string_view tag, NewFile& file) {
  for (;;) {
    const FileNameAnswer answer = askText<30>(c, kAskFileName, tag);
    // fileNameToOpen is empty for a blank name, which is simply asked again.
    if (file.create(fileNameToOpen(answer))) return answer;
  }
}

void reportRowsWritten(Console& c, std::string_view tag, int rows, const FileNameAnswer& answer) {
  c.write(kRowsWritten, tag, rows, answer.view());
}

}  // namespace velkor
