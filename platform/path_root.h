#pragma once
// Where a path's root ends, which each system spells its own way. Only paths.cpp and the
// system-specific halves of paths include it.

#include <cstddef>
#include <string_view>

namespace platform {

// The length of the root that `path` starts with, whose separators stay when those after it are
// taken off: "/" on Linux; "C:\", "\\server\share", "\\?\C:\" or "\" on Windows. 0 for a path
// from the current folder.
std::size_t pathRootLength(std::string_view path);

}  // namespace platform
