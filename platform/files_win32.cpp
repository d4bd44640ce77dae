#include <windows.h>

#include <string_view>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/windows_handle.h"
#include "platform/windows_paths.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

using windows::widePath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The lock that tells a file in use: one byte far beyond any content, taken with LockFileEx. A
// byte-range lock, unlike a share mode that refuses deletion, leaves the holder free to rename or
// remove its own file by name and the encoder free to write the file by name while it is held.
constexpr DWORD kLockOffsetLow = 0;
constexpr DWORD kLockOffsetHigh = 0x40000000;  // 2^62

bool takeLock(HANDLE file) {
  OVERLAPPED at{};
  at.Offset = kLockOffsetLow;
  at.OffsetHigh = kLockOffsetHigh;
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

enum class Links { Followed, NotFollowed };

// Opens what stands at `path` for `access`, a folder too (FILE_FLAG_BACKUP_SEMANTICS), without
// standing in anyone's way. Asking for FILE_READ_ATTRIBUTES alone passes any share mode.
HANDLE openExisting(const std::string& path, DWORD access, Links links) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (links == Links::NotFollowed) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  return CreateFileW(widePath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags,
                     nullptr);
}

std::optional<BY_HANDLE_FILE_INFORMATION> informationOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
  return information;
}

std::optional<BY_HANDLE_FILE_INFORMATION> informationOf(const std::string& path, Links links) {
  if (path.empty()) return std::nullopt;
  windows::OwnedHandle file(openExisting(path, FILE_READ_ATTRIBUTES, links));
  if (!file.valid()) return std::nullopt;
  return informationOf(file.get());
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  // The volume's serial number and the file's index on it; on ReFS the 64-bit index is the low
  // half of a 128-bit one, which is unique enough for telling a program's own file apart.
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

bool isFolder(const BY_HANDLE_FILE_INFORMATION& information) {
  return (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Other reparse points than links (a cloud placeholder, a deduplicated file) hold a file's
// content as any file does.
bool isRegularFile(const BY_HANDLE_FILE_INFORMATION& information) {
  return (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

// True when the opened file (opened with FILE_FLAG_OPEN_REPARSE_POINT) is a link itself: a
// symbolic link, a junction or a mount point, whose reparse tag says it names another path.
bool isLink(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         IsReparseTagNameSurrogate(tag.ReparseTag);
}

// FileDispositionInfoEx of Windows 10 1607 on; mingw-w64 declares it for no _WIN32_WINNT value.
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// Removes the opened file (opened with DELETE access) by its handle, so that what goes is the
// file that was looked at, not another one put under the name meanwhile. The name goes at once
// where the file system can (POSIX semantics); elsewhere when the last holder closes the file.
bool removeOpened(HANDLE file) {
  FILE_DISPOSITION_INFO_EX now{FILE_DISPOSITION_FLAG_DELETE |
                               FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
  if (SetFileInformationByHandle(file, kDispositionInfoEx, &now, sizeof now)) return true;
  FILE_DISPOSITION_INFO onClose{};
  onClose.DeleteFile = TRUE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &onClose, sizeof onClose) != 0;
}

// The names that stand for a device in every folder ("NUL", "con.txt", "COM1"), which a reader may
// wait on for good, or a path into the device namespace ("\\.\pipe\x").
bool namesADevice(const std::string& path) {
  if (path.size() >= 4 && isPathSeparator(path[0]) && isPathSeparator(path[1]) && path[2] == '.' &&
      isPathSeparator(path[3]))
    return true;
  const std::string fileName = fileNameOf(path);
  // The device is the name before any extension, trailing blanks and a colon.
  std::string_view name = std::string_view(fileName).substr(0, fileName.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (equalIgnoringAsciiCase(name, device)) return true;
  }
  return name.size() == 4 &&
         (startsWithIgnoringAsciiCase(name, "COM") || startsWithIgnoringAsciiCase(name, "LPT")) &&
         name[3] >= '1' && name[3] <= '9';
}

void setError(std::string* error) {
  if (error) *error = windows::lastErrorText();
}

}  // namespace

bool pathExists(const std::string& path) {
  // The attributes of a link itself: a dangling link stands there too.
  return !path.empty() && GetFileAttributesW(widePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectory(const std::string& path) {
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(path, Links::Followed);
  return information && isFolder(*information);
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(path, Links::Followed);
  if (!information) return std::nullopt;
  return (std::uint64_t{information->nFileSizeHigh} << 32) | information->nFileSizeLow;
}

bool removeFile(const std::string& path) {
  if (DeleteFileW(widePath(path).c_str())) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool createFolder(const std::string& path) {
  return CreateDirectoryW(widePath(path).c_str(), nullptr) != 0;
}

bool createFolders(const std::string& path) {
  if (path.empty()) return false;
  // Each level from the top; a level another program creates at the same moment is fine too.
  // The levels of a root ("C:", "\\server") are folders already or cannot be made: either way the
  // next level is tried.
  for (std::size_t separator = 1; separator < path.size(); ++separator) {
    if (!isPathSeparator(path[separator]) || isPathSeparator(path[separator - 1])) continue;
    const std::string level = path.substr(0, separator);
    if (!isDirectory(level)) createFolder(level);
  }
  if (!isDirectory(path)) createFolder(path);
  return isDirectory(path);
}

std::string executablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A full buffer means the path was cut short.
    if (length < buffer.size()) {
      buffer.resize(length);
      return windows::utf8Path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string executableFolder() {
  return folderOf(executablePath());
}

// What the system runs by its name: a program or a batch file. Windows has no permission bit
// for it.
bool isExecutableFile(const std::string& path) {
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(path, Links::Followed);
  if (!information || isFolder(*information)) return false;
  const std::string extension = extensionOf(path);
  for (std::string_view runnable : {".exe", ".com", ".bat", ".cmd"}) {
    if (equalIgnoringAsciiCase(extension, runnable)) return true;
  }
  return false;
}

std::vector<std::string> filesInFolder(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAW entry;
  // FindClose, not CloseHandle, ends a search.
  const HANDLE handle =
      FindFirstFileExW(widePath(joinPath(folder, "*")).c_str(), FindExInfoBasic, &entry,
                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (handle == INVALID_HANDLE_VALUE) return files;
  do {
    const std::string path = joinPath(folder, windows::utf8FromWide(entry.cFileName));
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // A link counts by what it leads to, as on Linux.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      std::optional<BY_HANDLE_FILE_INFORMATION> target = informationOf(path, Links::Followed);
      if (!target || !isRegularFile(*target)) continue;
    }
    files.push_back(path);
  } while (FindNextFileW(handle, &entry));
  FindClose(handle);
  return files;
}

bool isSpecialFile(const std::string& path) {
  if (path.empty()) return false;
  if (namesADevice(path)) return true;
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(path, Links::Followed);
  return information && !isRegularFile(*information);
}

std::optional<FileIdentity> identityOf(const std::string& path) {
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(path, Links::NotFollowed);
  if (!information) return std::nullopt;
  return identityOf(*information);
}

std::optional<FileIdentity> followedIdentityOf(const std::string& path) {
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(path, Links::Followed);
  if (!information) return std::nullopt;
  return identityOf(*information);
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), identity_(other.identity_) {}

HeldFile::~HeldFile() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

// The file shares everything, as a file on Linux does: the encoder opens it by name to write it,
// and this program renames or removes it while it holds it. Only the lock tells it is in use.
ExclusiveFile createFileExclusively(const std::string& path, bool locked) {
  ExclusiveFile result;
  // Reading access is what the lock needs; writing access would keep out any writer that does not
  // share writing.
  windows::OwnedHandle file(CreateFileW(widePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    // A folder, or a file waiting for its last holder to let go of it after its removal, refuses
    // with "access denied": its name is taken all the same.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
        (error == ERROR_ACCESS_DENIED && pathExists(path))) {
      result.outcome = ExclusiveFile::Outcome::NameTaken;
    } else {
      result.error = windows::errorText(error);
    }
    return result;
  }
  // Held by another already: a sweep that took it for a leftover between the creation and the
  // lock, and removes it. The name counts as taken; the file is the sweep's to remove.
  if (locked && !takeLock(file.get()) && GetLastError() == ERROR_LOCK_VIOLATION) {
    result.outcome = ExclusiveFile::Outcome::NameTaken;
    return result;
  }
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(file.get());
  if (!information) {
    result.error = windows::lastErrorText();
    removeOpened(file.get());
    return result;
  }
  result.outcome = ExclusiveFile::Outcome::Created;
  result.file.emplace(file.release(), identityOf(*information));
  return result;
}

bool removeFileIfIdentical(const std::string& path, const FileIdentity& identity) {
  windows::OwnedHandle file(openExisting(path, DELETE | FILE_READ_ATTRIBUTES, Links::NotFollowed));
  if (!file.valid()) return !pathExists(path);
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(file.get());
  if (!information) return false;
  // Another program's file now: not ours to remove.
  if (identityOf(*information) != identity) return true;
  return removeOpened(file.get());
}

bool renameFile(const std::string& from, const std::string& to, std::string* error) {
  if (MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  setError(error);
  return false;
}

bool removeFileUnlessInUse(const std::string& path) {
  // Reading access is what a lock needs; a holder that shares no deletion keeps it too.
  windows::OwnedHandle file(openExisting(path, GENERIC_READ | DELETE, Links::NotFollowed));
  if (!file.valid()) return false;
  std::optional<BY_HANDLE_FILE_INFORMATION> information = informationOf(file.get());
  // Removed by the handle that holds the lock: it is the file that was tested. The lock goes
  // with the handle.
  return information && isRegularFile(*information) && !isLink(file.get()) &&
         takeLock(file.get()) && removeOpened(file.get());
}

NoReplaceRename renameWithoutReplacing(const std::string& from, const std::string& to,
                                       std::string* error) {
  if (MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), 0)) return NoReplaceRename::Renamed;
  const DWORD reason = GetLastError();
  if (reason == ERROR_ALREADY_EXISTS || reason == ERROR_FILE_EXISTS)
    return NoReplaceRename::NameTaken;
  if (error) *error = windows::errorText(reason);
  return NoReplaceRename::Failed;
}

}  // namespace platform
