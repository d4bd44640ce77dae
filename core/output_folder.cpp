/*
 * Turns a folder as typed or given into a path outputs can be built on; both readers expand the
 * home folder first, since a leading "~" would otherwise count as a relative name.
 */
#include "core/output_folder.h"

#include "platform/paths.h"
#include "platform/user_folders.h"

namespace core {

std::string folderWithSeparator(const std::string& folder) {
  return platform::withTrailingSeparator(folder);
}

std::optional<std::string> fullOutputFolder(std::string_view typed) {
  std::string folder = platform::withHomeExpanded(typed, platform::homeFolder());
  if (!platform::isAbsolutePath(folder)) return std::nullopt;
  return folder;
}

std::string commandLineOutputFolder(std::string_view given) {
  const std::string expanded = platform::withHomeExpanded(given, platform::homeFolder());
  // "." steps go last, because joining "./out" to the working folder can leave one inside the
  // path.
  return platform::withoutCurrentFolderSteps(platform::absolutePath(expanded));
}

}  // namespace core
