#include "console/file_name.h"

namespace velkor {

std::string fileNameToOpen(const FileNameAnswer& answer) {
  const std::string_view name = answer.trimmed();
  if (name.find('\0') != std::string_view::npos) return {};
  return std::string(name);
}

}  // namespace velkor
