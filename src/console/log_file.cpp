#include "console/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/file_name.h"

namespace velkor {

namespace {

namespace fs = std::filesystem;

constexpr Layout kAskLogName{"/A11,'INPUT FILENAME FOR LOG FILE: ',$"};
constexpr Layout kLogOpened{"/TR10,'SUCCESSFULLY OPENED LOG FILE ',A30"};
constexpr Layout kEarlierKept{"TR10,'EARLIER FILE KEPT AS ',A"};
constexpr Layout kNotOpened{"/TR10,'*****LOG FILE NOT OPENED: ',A"};

constexpr std::string_view kFolder = "A FOLDER OF THAT NAME EXISTS";
constexpr std::string_view kLink = "A SYMBOLIC LINK OF THAT NAME EXISTS";
constexpr std::string_view kNoReader = "NO PROGRAM READS THAT PIPE";
constexpr std::string_view kNotRenamed = "THE EXISTING FILE COULD NOT BE RENAMED";

// The log opened under a name: its descriptor, or the reason it was refused;
// and the name an earlier file under it was kept as (empty: there was none).
struct LogTarget {
  int fd = -1;
  std::string_view refusal;
  std::string keptAs;
};

// Whether nothing at all stands under a name, not even a dangling link; false
// too when the name cannot be looked at.
bool isFree(const fs::path& name) {
  std::error_code error;
  return fs::symlink_status(name, error).type() == fs::file_type::not_found;
}

// The first of NAME~, NAME.~1~, NAME.~2~, ... under which nothing stands;
// empty when a name in the sequence cannot be looked at.
std::string freeBackupName(const std::string& name) {
  std::string candidate = name + "~";
  for (long n = 1;; ++n) {
    std::error_code error;
    const fs::file_type type = fs::symlink_status(candidate, error).type();
    if (type == fs::file_type::not_found) return candidate;
    if (error) return {};
    candidate = name + ".~" + std::to_string(n) + "~";
  }
}

// A new file. The creation is exclusive: a name that something has taken since
// it was looked at is not opened, so no link that appeared meanwhile is ever
// written through.
LogTarget createNew(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return {-1, kNotCreated, {}};
  return {fd, {}, {}};
}

// A named pipe, directly or through links: opened without waiting, so the
// open fails at once (ENXIO) when no program has it open for reading; the log
// then writes to it as to any file, waiting while the pipe is full.
LogTarget openPipe(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) return {-1, errno == ENXIO ? kNoReader : kNotCreated, {}};
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    ::close(fd);
    return {-1, kNotCreated, {}};
  }
  return {fd, {}, {}};
}

// A device, a terminal or a socket (through links or not), written as it is.
LogTarget openAsItIs(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) return {-1, kNotCreated, {}};
  return {fd, {}, {}};
}

// What stands under the name decides how the log is opened. A regular file is
// kept under the first free backup name and the log created new in its place;
// a symbolic link is never renamed and never written through onto a file or a
// folder; a folder is refused; pipes, devices and sockets are written as they are.
LogTarget openLogTarget(const std::string& name) {
  std::error_code error;
  const fs::file_status here = fs::symlink_status(name, error);
  if (here.type() == fs::file_type::not_found) return createNew(name);
  if (error) return {-1, kNotCreated, {}};  // a folder on the way cannot be read, the name is too long, ...
  switch (here.type()) {
    case fs::file_type::directory:
      return {-1, kFolder, {}};
    case fs::file_type::regular: {
      std::string backup = freeBackupName(name);
      if (backup.empty()) return {-1, kNotRenamed, {}};
      fs::rename(name, backup, error);
      if (error) return {-1, kNotRenamed, {}};
      LogTarget target = createNew(name);
      if (target.fd < 0) {
        // The file goes back under its name unless something has taken it meanwhile.
        if (isFree(name)) fs::rename(backup, name, error);
        return target;
      }
      target.keptAs = std::move(backup);
      return target;
    }
    case fs::file_type::symlink: {
      const fs::file_type behind = fs::status(name, error).type();
      if (error || behind == fs::file_type::regular || behind == fs::file_type::directory) return {-1, kLink, {}};
      if (behind == fs::file_type::fifo) return openPipe(name);
      return openAsItIs(name);
    }
    case fs::file_type::fifo:
      return openPipe(name);
    default:
      return openAsItIs(name);
  }
}

}  // namespace

void openLogFile(Console& c) {
  // Everything written so far is complete; a failure of the old log is shown
  // before the new one is asked for.
  c.closeLog();
  c.reportLogFailure();
  std::string keptAs;
  const auto answer = askFileUntilOpen(
      c, kAskLogName, kLogTag,
      [&](const std::string& name) -> Refusal {
        LogTarget target = openLogTarget(name);
        if (target.fd < 0) return target.refusal;
        c.adoptLog(target.fd);
        keptAs = std::move(target.keptAs);
        return kOpened;
      },
      FileQuestion{.refused = [](Console& console, std::string_view, const FileNameAnswer&, std::string_view reason) {
        // A blank name (no reason) is asked again silently.
        if (!reason.empty()) console.write(kNotOpened, reason);
      }});
  // The question ends only with an open log.
  c.write(kLogOpened, answer->view());
  if (!keptAs.empty()) c.write(kEarlierKept, keptAs);
  c.nameLog(answer->view());
}

}  // namespace velkor
