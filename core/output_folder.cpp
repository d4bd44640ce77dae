#include "core/output_folder.h"

#include "platform/files.h"

namespace core {

bool createFolderWithParents(const std::string& path) {
  if (path.empty()) return false;
  // Each level from the top; a level another program creates at the same moment is fine too.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string level = path.substr(0, slash);
    if (!platform::isDirectory(level)) platform::createFolder(level);
  }
  if (!platform::isDirectory(path)) platform::createFolder(path);
  return platform::isDirectory(path);
}

std::string folderWithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

}  // namespace core
