#include <filesystem>
#include <system_error>

#include "shell/ask.h"
#include "shell/file_name.h"
#include "shell/prompt.h"
#include "shell/shell_commands.h"

namespace velkor {

namespace {
constexpr Layout kAskLogName{"/A11,'INPUT FILENAME FOR LOG FILE: ',$"};
constexpr Layout kLogOpened{"/TR10,'SUCCESSFULLY OPENED LOG FILE ',A30"};
constexpr Layout kLogWriteError{"/TR10,'*****ERROR WRITING LOG FILE ',A30"};

// An existing file or link under the log's name is kept as NAME~ (an older
// NAME~ is replaced) before the log is created; a link is renamed, never
// written through. A device, a directory or a new name is left as it is.
// False when the file could not be moved away.
bool keepExisting(const std::string& name) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(name, error);
  if (error) return true;  // nothing there (or nothing that can be seen): a new name
  if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_symlink(status)) return true;
  std::filesystem::rename(name, name + "~", error);
  return !error;
}
}  // namespace

void closeLog(RunState& s) {
  if (!s.logFile.is_open()) return;
  flushLog(s);
  s.logFile.close();
  if (s.logFile.fail()) s.logWriteFailed = 1;
}

void reportLogFailure(RunState& s, Console& c) {
  if (s.logWriteFailed == 0 || s.logFailureShown == 1) return;
  s.logFailureShown = 1;
  c.write(kLogWriteError, s.logName);
}

void runLog(RunState& s, Console& c) {
  // Everything written so far is complete; a failure of the old log is shown
  // before the new one is asked for.
  closeLog(s);
  reportLogFailure(s, c);
  for (;;) {
    const TypedFileName typed = askFileName(c, kAskLogName, kLogTag);
    const std::string name = fileNameToOpen(typed.answer);
    // A blank name, one too long for its field, one that cannot be moved
    // away or created: all asked again, silently.
    if (name.empty() || !typed.fits || !keepExisting(name)) continue;
    s.logFile.clear();
    s.logFile.open(name, std::ios::out | std::ios::trunc);
    if (!s.logFile.is_open()) continue;
    c.write(kLogOpened, typed.answer.view());
    s.logName = std::string(typed.answer.view());
    s.logWriteFailed = 0;
    s.logFailureShown = 0;
    s.logOpen = 1;
    return;
  }
}

}  // namespace velkor
