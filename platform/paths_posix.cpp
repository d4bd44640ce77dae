/*
 * Supplies the path rules that differ by system: here '/' is the only separator and the whole
 * root, so a backslash is part of a name.
 */
#include "platform/path_root.h"
#include "platform/paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

char pathSeparator() {
  return '/';
}

bool isPathSeparator(char c) {
  return c == '/';
}

// Names are case-sensitive here, and lower-case extensions are what other programs write and
// file managers expect.
bool lowerCaseExtensionsAreCustomary() {
  return true;
}

std::size_t pathRootLength(std::string_view path) {
  return !path.empty() && isPathSeparator(path.front()) ? 1 : 0;
}

bool isAbsolutePath(std::string_view path) {
  return !path.empty() && isPathSeparator(path.front());
}

std::string absolutePath(const std::string& path) {
  if (path.empty() || isAbsolutePath(path)) return path;
  std::string folder(4096, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) return path;
    // ERANGE means the buffer was too small, so 4096 becomes 8192; other failures return the path
    // still relative.
    folder.resize(folder.size() * 2);
  }
  // Drops the unused NULs, which would otherwise land inside the joined path.
  folder.resize(std::strlen(folder.c_str()));
  return joinPath(folder, path);
}

}  // namespace platform
