// On Windows a folder made inside the user's profile (where the program keeps its folders) takes
// the profile's access rights, which admit this user, the system and the administrators only; so
// privacy comes with the place, and what is checked here is that the path is a folder itself and
// not a link or junction that someone could point elsewhere.
#include <windows.h>

#include "platform/private_folder.h"
#include "platform/windows_paths.h"
#include "platform/windows_text.h"

namespace platform {

std::optional<std::string> privateFolderProblem(const std::string& path) {
  // The attributes of a link itself, not of what it leads to.
  const DWORD attributes = GetFileAttributesW(windows::widePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return path + ": " + windows::lastErrorText();
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return path + " is a link, not a folder";
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return path + " is not a folder";
  return std::nullopt;
}

std::optional<std::string> makePrivateFolder(const std::string& path) {
  if (!CreateDirectoryW(windows::widePath(path).c_str(), nullptr) &&
      GetLastError() != ERROR_ALREADY_EXISTS)
    return path + ": " + windows::lastErrorText();
  return privateFolderProblem(path);
}

}  // namespace platform
