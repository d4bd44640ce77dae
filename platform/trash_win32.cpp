// The Recycle Bin, through the shell's own delete with undo: it records the file's old place and
// the time, and Explorer restores it from there.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

#include "platform/paths.h"
#include "platform/trash.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

// The shell's delete destroys a file for good without a word where no Recycle Bin takes it: on a
// network share or a removable drive. Only fixed drives have one.
std::optional<std::string> recycleBinProblem(const std::wstring& path) {
  wchar_t volume[MAX_PATH + 1];
  if (!GetVolumePathNameW(path.c_str(), volume, MAX_PATH + 1))
    return "cannot tell its drive: " + windows::lastErrorText();
  if (GetDriveTypeW(volume) != DRIVE_FIXED)
    return "its drive " + windows::utf8FromWide(volume) + " has no Recycle Bin";
  return std::nullopt;
}

// SHFileOperationW's result: a Windows error code, or one of the shell's own older codes
// (0x71 to 0xB7, and 0x10000 and above), which have no system message.
std::string shellErrorText(int code) {
  if ((code >= 0x71 && code <= 0xB7) || code >= 0x10000) {
    char text[32];
    std::snprintf(text, sizeof text, "shell error 0x%X", static_cast<unsigned>(code));
    return text;
  }
  return windows::errorText(static_cast<unsigned long>(code));
}

}  // namespace

std::optional<std::string> moveToTrash(const std::string& path) {
  const std::string absolute = withoutTrailingSeparators(absolutePath(path));
  const std::string name = fileNameOf(absolute);
  if (name.empty() || name == "." || name == "..") return path + " names no file";
  std::wstring from = windows::wideFromUtf8(absolute);
  // The shell takes backslashes only, and the old length limit: it knows no "\\?\" paths.
  for (wchar_t& c : from) {
    if (c == L'/') c = L'\\';
  }
  if (from.size() >= MAX_PATH)
    return "cannot move " + path + " to the Recycle Bin: its path is too long for it";
  if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES)
    return "cannot find " + path + ": " + windows::lastErrorText();
  if (std::optional<std::string> problem = recycleBinProblem(from))
    return "cannot move " + path + " to the Recycle Bin: " + *problem;

  // A list of paths, each ending with a NUL and the list with a second one.
  from.push_back(L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  // No questions and no progress, except the shell's warning where the file would be destroyed
  // after all (too large for the Recycle Bin, or the user set it to delete at once): the user
  // answers that one.
  operation.fFlags =
      FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
  if (const int result = SHFileOperationW(&operation); result != 0)
    return "cannot move " + path + " to the Recycle Bin: " + shellErrorText(result);
  if (operation.fAnyOperationsAborted)
    return path + " stayed: its move to the Recycle Bin was cancelled";
  if (GetFileAttributesW(from.c_str()) != INVALID_FILE_ATTRIBUTES)
    return path + " is still there after its move to the Recycle Bin";
  return std::nullopt;
}

}  // namespace platform
