#include "console/log_file.h"

#include "console/ask.h"
#include "console/file_name.h"

namespace velkor {

namespace {
constexpr Layout kAskLogName{"/A11,'INPUT FILENAME FOR LOG FILE: ',$"};
constexpr Layout kLogOpened{"/TR10,'SUCCESSFULLY OPENED LOG FILE ',A30"};
}  // namespace

void openLogFile(Console& c) {
  c.closeLog();  // everything written so far is complete
  for (;;) {
    const FileNameAnswer answer = askText<30>(c, kAskLogName, kLogTag);
    const std::string name = fileNameToOpen(answer);
    if (name.empty()) continue;  // a blank name is asked again, silently
    if (!c.openLog(name)) continue;  // cannot be created: asked again, silently
    c.write(kLogOpened, answer.view());
    return;
  }
}

}  // namespace velkor
