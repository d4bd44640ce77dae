#include <windows.h>

#include "platform/ascii_case.h"
#include "platform/path_root.h"
#include "platform/paths.h"
#include "platform/windows_paths.h"

namespace platform {

char pathSeparator() {
  return '\\';
}

// The system itself takes '/' as well, and users paste paths written either way.
bool isPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// Windows users see the program's own spelling (".MP3") and names compare without case anyway.
bool lowerCaseExtensionsAreCustomary() {
  return false;
}

namespace {

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The end of the name that starts at `start`: the next separator, or the path's end.
std::size_t nameEnd(std::string_view path, std::size_t start) {
  while (start < path.size() && !isPathSeparator(path[start])) ++start;
  return start;
}

// "C:\" (3), or "C:" (2) for a drive's current folder, or 0.
std::size_t driveRootLength(std::string_view path) {
  if (path.size() < 2 || !isDriveLetter(path[0]) || path[1] != ':') return 0;
  return path.size() > 2 && isPathSeparator(path[2]) ? 3 : 2;
}

// "server\share" of a share's path, without the separator after it.
std::size_t shareLength(std::string_view path) {
  const std::size_t server = nameEnd(path, 0);
  return server < path.size() ? nameEnd(path, server + 1) : server;
}

}  // namespace

// The roots: "\\?\C:\" and "\\?\UNC\server\share" (long paths), "\\.\pipe" (a device),
// "\\server\share", "C:\", "C:" (a drive's current folder) and "\" (the current drive's root).
std::size_t pathRootLength(std::string_view path) {
  if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
    const bool device =
        path.size() >= 4 && (path[2] == '?' || path[2] == '.') && isPathSeparator(path[3]);
    if (!device) return 2 + shareLength(path.substr(2));
    const std::string_view rest = path.substr(4);
    if (const std::size_t drive = driveRootLength(rest)) return 4 + drive;
    if (rest.size() > 4 && equalIgnoringAsciiCase(rest.substr(0, 3), "UNC") &&
        isPathSeparator(rest[3]))
      return 8 + shareLength(rest.substr(4));
    return 4 + nameEnd(rest, 0);
  }
  if (const std::size_t drive = driveRootLength(path)) return drive;
  return !path.empty() && isPathSeparator(path[0]) ? 1 : 0;
}

// A drive's root ("C:\x", "C:/x") or a path that starts with two separators: a share
// ("\\server\share") or a device or long path ("\\?\C:\x", "\\.\pipe\x"). "C:x" (the current
// folder of drive C:) and "\x" (the root of the current drive) are not: what they name changes
// with the current folder, as a relative path's does.
bool isAbsolutePath(std::string_view path) {
  if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) return true;
  return driveRootLength(path) == 3;
}

// The system's own reading of the path: unlike on Linux, "." and ".." steps are taken out in the
// text before any file system sees the path, so this names the same file the path would.
std::string absolutePath(const std::string& path) {
  if (path.empty() || isAbsolutePath(path)) return path;
  const std::wstring wide = windows::widePath(path);
  std::wstring full(wide.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) {
      full.resize(length);
      return windows::utf8Path(full);
    }
    full.resize(length);
  }
}

}  // namespace platform
