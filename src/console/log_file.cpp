#include "console/log_file.h"

#include <filesystem>
#include <system_error>

#include "console/file_name.h"

namespace velkor {

namespace {
constexpr Layout kAskLogName{"/A11,'INPUT FILENAME FOR LOG FILE: ',$"};
constexpr Layout kLogOpened{"/TR10,'SUCCESSFULLY OPENED LOG FILE ',A30"};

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

void openLogFile(Console& c) {
  // Everything written so far is complete; a failure of the old log is shown
  // before the new one is asked for.
  c.closeLog();
  c.reportLogFailure();
  // A blank name, one too long for its field, one that cannot be moved away
  // or created: all asked again, silently.
  const auto answer = askFileUntilOpen(c, kAskLogName, kLogTag, [&](const std::string& name) {
    return !name.empty() && keepExisting(name) && c.openLog(name);
  });
  // The question ends only with an open log.
  c.write(kLogOpened, answer->view());
  c.nameLog(answer->view());
}

}  // namespace velkor
