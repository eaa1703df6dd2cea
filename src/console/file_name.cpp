/*
 * Prepares a typed file name for opening and checks its length.
 */
#include "console/file_name.h"

namespace velkor {

std::string fileNameToOpen(const FileNameAnswer& answer) {
  const std::string_view name = answer.trimmed();
  if (name.find('\0') != std::string_view::npos) return {};
  return std::string(name);
}

bool fitsNameField(std::string_view line) {
  const auto last = line.find_last_not_of(' ');
  // `last` counts from 0: 29 fits 30 columns, 30 does not.
  return last == std::string_view::npos || last < kFileNameWidth;
}

}  // namespace velkor
