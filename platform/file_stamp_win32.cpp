#include "platform/file_stamp.h"

#include <windows.h>

#include "platform/windows_paths.h"

namespace platform {

std::optional<FileStamp> fileStampOf(const std::string& path) {
  // Backup semantics open a folder too; no access right is asked, so a file another program
  // holds open without sharing still gives its stamp.
  HANDLE file = CreateFileW(windows::widePath(path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(file, &information);
  CloseHandle(file);
  if (!known) return std::nullopt;
  auto join = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | static_cast<std::uint64_t>(low);
  };
  // FILETIME counts 100 ns steps.
  const std::uint64_t written =
      join(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
  return FileStamp{information.dwVolumeSerialNumber,
                   join(information.nFileIndexHigh, information.nFileIndexLow),
                   join(information.nFileSizeHigh, information.nFileSizeLow),
                   static_cast<std::int64_t>(written / 10000000),
                   static_cast<std::int64_t>(written % 10000000 * 100),
                   (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
}

}  // namespace platform
