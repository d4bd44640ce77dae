#include "core/output_folder.h"

namespace core {

std::string folderWithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

}  // namespace core
