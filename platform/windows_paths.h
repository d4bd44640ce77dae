#pragma once
// Paths at the Windows API. Only the Windows halves of this folder include it.

#ifdef _WIN32

#include <string>
#include <string_view>

namespace platform::windows {

// `path` as the W functions take it: UTF-16, and a path too long for the system's old limit
// (MAX_PATH) made absolute and given the "\\?\" prefix ("\\?\UNC\" for a share), since without
// it the calls refuse such a path unless the machine has long paths switched on. The prefix
// turns off the system's own reading of '/' and "..", so the path is read once in full first.
std::wstring widePath(std::string_view path);

// A path the system gave back, in UTF-8 and without a "\\?\" prefix of its own adding.
std::string utf8Path(std::wstring_view path);

}  // namespace platform::windows

#endif
