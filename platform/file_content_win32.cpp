#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/file_content.h"
#include "platform/windows_handle.h"
#include "platform/windows_paths.h"

namespace platform {
namespace {

using windows::widePath;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The attributes a file keeps when its content is replaced; read-only is not among them, since a
// read-only file refuses the replacement itself.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool writeAll(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, content.data(), piece, &written, nullptr) || written == 0) return false;
    content.remove_prefix(written);
  }
  return true;
}

// The file a path finally names, so that replacing it keeps a link in place.
std::string resolvedTarget(const std::string& path) {
  windows::OwnedHandle file(CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  if (!file.valid()) return path;
  std::wstring target(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(file.get(), target.data(), static_cast<DWORD>(target.size()), 0);
    if (length == 0) return path;
    if (length < target.size()) {
      target.resize(length);
      return windows::utf8Path(target);
    }
    target.resize(length);
  }
}

// A new file beside `target` that no other writer uses.
HANDLE createTemporaryBeside(const std::string& target, std::string& temporaryPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath =
        target + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
    HANDLE file = CreateFileW(widePath(temporaryPath).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::optional<std::string> readFileContent(const std::string& path) {
  windows::OwnedHandle file(CreateFileW(widePath(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) return std::nullopt;
  std::string content;
  char buffer[8192];
  for (;;) {
    DWORD count = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr)) return std::nullopt;
    if (count == 0) return content;
    content.append(buffer, count);
  }
}

bool createEmptyFile(const std::string& path) {
  windows::OwnedHandle file(CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.valid() && file.close();
}

// ReplaceFileW keeps what Windows keeps with a file beyond its bytes (its access rights, its
// attributes, its creation time), as the permissions are kept on Linux; a file that is not there
// yet is simply renamed into place.
bool replaceFileContent(const std::string& path, std::string_view content) {
  const std::string target = resolvedTarget(path);
  std::string temporaryPath;
  windows::OwnedHandle file(createTemporaryBeside(target, temporaryPath));
  if (!file.valid()) return false;
  const bool written = writeAll(file.get(), content) && FlushFileBuffers(file.get());
  const std::wstring wideTarget = widePath(target);
  const std::wstring wideTemporary = widePath(temporaryPath);
  if (!file.close() || !written) {
    DeleteFileW(wideTemporary.c_str());
    return false;
  }
  const DWORD existing = GetFileAttributesW(wideTarget.c_str());
  bool replaced = false;
  if (existing == INVALID_FILE_ATTRIBUTES) {
    replaced = MoveFileExW(wideTemporary.c_str(), wideTarget.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  } else {
    // Given beforehand as well, since not every ReplaceFileW (Wine's) carries them over.
    SetFileAttributesW(wideTemporary.c_str(), existing & kKeptAttributes);
    replaced = ReplaceFileW(wideTarget.c_str(), wideTemporary.c_str(), nullptr,
                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0;
  }
  if (!replaced) DeleteFileW(wideTemporary.c_str());
  return replaced;
}

}  // namespace platform
