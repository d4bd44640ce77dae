#include "platform/paths.h"

namespace platform {

char pathSeparator() {
  return '/';
}

bool isPathSeparator(char c) {
  return c == '/';
}

bool isAbsolutePath(std::string_view path) {
  return !path.empty() && isPathSeparator(path.front());
}

}  // namespace platform
