#include <windows.h>

#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/paths.h"
#include "platform/user_folders.h"
#include "platform/windows_paths.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

std::string knownFolder(const KNOWNFOLDERID& id) {
  wchar_t* path = nullptr;
  std::string folder;
  // Not verified: a folder of the user's that is missing yet is still where it belongs.
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)))
    folder = windows::utf8Path(path);
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

// %USERPROFILE%, as HOME is on Linux, so that a user or a test can point it elsewhere; else the
// profile folder the system keeps for the user.
std::string homeFolder() {
  if (DWORD size = GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0); size > 1) {
    std::wstring home(size, L'\0');
    home.resize(GetEnvironmentVariableW(L"USERPROFILE", home.data(), size));
    if (!home.empty()) return windows::utf8Path(home);
  }
  return knownFolder(FOLDERID_Profile);
}

// Where the user's Documents are, moved or renamed as they may be (to OneDrive, or by language).
// Documents inside the profile move along with %USERPROFILE% when it points elsewhere, as
// $HOME/Documents moves with HOME on Linux.
std::string documentsFolder() {
  std::string folder = knownFolder(FOLDERID_Documents);
  const std::string home = homeFolder();
  if (folder.empty()) {
    if (home.empty()) return {};
    folder = joinPath(home, "Documents");
  } else if (const std::string profile = knownFolder(FOLDERID_Profile);
             !profile.empty() && !home.empty() && home != profile) {
    if (std::optional<std::string> inside = pathBelow(profile, folder))
      folder = joinPath(home, *inside);
  }
  return withoutTrailingSeparators(folder);
}

}  // namespace platform
