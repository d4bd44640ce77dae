#include <windows.h>

#include "platform/ascii_case.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "platform/windows_paths.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A path into the device namespace ("\\.\pipe\x", "\\.\COM1"): opening one may connect to a pipe
// or wait on a device, so it is told by its spelling alone.
std::optional<PathKind> deviceKindOf(const std::string& path) {
  if (path.size() < 4 || !isPathSeparator(path[0]) || !isPathSeparator(path[1]) || path[2] != '.' ||
      !isPathSeparator(path[3]))
    return std::nullopt;
  constexpr std::string_view kPipes = "pipe";
  const std::string_view rest = std::string_view(path).substr(4);
  const bool pipe = rest.size() > kPipes.size() && isPathSeparator(rest[kPipes.size()]) &&
                    equalIgnoringAsciiCase(rest.substr(0, kPipes.size()), kPipes);
  return pipe ? PathKind::Pipe : PathKind::Device;
}

}  // namespace

// A file or folder is opened for its attributes only, which passes any share mode, follows links
// and never waits: Windows has no FIFOs in folders, and devices are told by their names first.
// Whether it can be read is then asked of the system by opening it for reading, the one answer
// that counts the access rights and the share modes of those who hold it.
PathStatus pathStatus(const std::string& path) {
  PathStatus result;
  if (std::optional<PathKind> device = deviceKindOf(path)) {
    result.kind = *device;
    result.problem = "not a file";
    return result;
  }
  const std::wstring wide = windows::widePath(path);
  HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    result.problem = windows::lastErrorText();
    return result;
  }
  BY_HANDLE_FILE_INFORMATION information;
  const DWORD type = GetFileType(file);
  const bool known = GetFileInformationByHandle(file, &information) != 0;
  if (!known) result.problem = windows::lastErrorText();
  CloseHandle(file);
  if (type == FILE_TYPE_CHAR) {
    result.kind = PathKind::Device;
  } else if (type == FILE_TYPE_PIPE) {
    result.kind = PathKind::Pipe;
  } else if (!known) {
    result.kind = PathKind::Other;
  } else {
    result.kind = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder
                                                                            : PathKind::File;
    result.device = information.dwVolumeSerialNumber;
    result.inode = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  }
  if (result.kind != PathKind::File && result.kind != PathKind::Folder) return result;

  const DWORD access = result.kind == PathKind::Folder ? FILE_LIST_DIRECTORY : FILE_READ_DATA;
  HANDLE reading = CreateFileW(wide.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  result.readable = reading != INVALID_HANDLE_VALUE;
  if (result.readable) {
    CloseHandle(reading);
  } else {
    result.problem = windows::lastErrorText();
  }
  return result;
}

FolderListing listFolder(const std::string& folder) {
  FolderListing listing;
  WIN32_FIND_DATAW entry;
  HANDLE search =
      FindFirstFileExW(windows::widePath(pathInFolder(folder, "*")).c_str(), FindExInfoBasic,
                       &entry, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A drive's root has no "." nor "..": an empty one has nothing to find at all.
    const DWORD attributes = GetFileAttributesW(windows::widePath(folder).c_str());
    const bool folderThere =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (error != ERROR_FILE_NOT_FOUND || !folderThere) listing.problem = windows::errorText(error);
    return listing;
  }
  do {
    // A link is listed as what it is, an entry of its own, as readdir() lists one.
    std::string name = windows::utf8FromWide(entry.cFileName);
    if (name != "." && name != "..") listing.names.push_back(std::move(name));
  } while (FindNextFileW(search, &entry));
  if (GetLastError() != ERROR_NO_MORE_FILES) listing.problem = windows::lastErrorText();
  FindClose(search);
  return listing;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
  return joinPath(folder, name);
}

}  // namespace platform
