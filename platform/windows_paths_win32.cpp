/*
 * Converts paths between UTF-8 and the system's UTF-16. Short or already prefixed paths leave
 * widePath once converted; the rest pass through fullPath first.
 */
#include "platform/windows_paths.h"

#include <windows.h>

#include "platform/windows_text.h"

namespace platform::windows {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
// CreateDirectoryW takes 12 characters less than MAX_PATH, to leave room for an 8.3 name.
constexpr std::size_t kLongPathLength = MAX_PATH - 12;

bool hasDevicePrefix(std::wstring_view path) {
  return path.size() >= 4 && (path[0] == L'\\' || path[0] == L'/') &&
         (path[1] == L'\\' || path[1] == L'/') && (path[2] == L'?' || path[2] == L'.') &&
         (path[3] == L'\\' || path[3] == L'/');
}

std::wstring fullPath(const std::wstring& path) {
  std::wstring full(path.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    // On success the length leaves out the final null; for a short buffer it is the size needed
    // with it, so the next pass fits.
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);
  }
}

}  // namespace

std::wstring widePath(std::string_view path) {
  std::wstring wide = wideFromUtf8(path);
  if (wide.size() < kLongPathLength || hasDevicePrefix(wide)) return wide;
  std::wstring full = fullPath(wide);
  // \\server\share becomes \\?\UNC\server\share.
  if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

std::string utf8Path(std::wstring_view path) {
  if (path.starts_with(kLongUncPrefix)) return "\\\\" + utf8FromWide(path.substr(8));
  // In \\?\C:\a the colon is at index 5. Other prefixed paths, such as volume names, keep the
  // prefix.
  if (path.starts_with(kLongPrefix) && path.size() >= 6 && path[5] == L':')
    return utf8FromWide(path.substr(4));
  return utf8FromWide(path);
}

}  // namespace platform::windows
