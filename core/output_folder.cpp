#include "core/output_folder.h"

#include "platform/paths.h"

namespace core {

std::string folderWithSeparator(const std::string& folder) {
  return platform::withTrailingSeparator(folder);
}

}  // namespace core
