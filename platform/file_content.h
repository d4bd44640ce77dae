#pragma once
// Whole-file reads and writes.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The bytes of the file at `path`, or nothing when it cannot be read.
std::optional<std::string> readFileContent(const std::string& path);

// Creates an empty file at `path`, replacing any file there; true on success.
bool createEmptyFile(const std::string& path);

// Gives the file at `path` the new content as a whole: the content goes into a temporary file
// beside it, which is then renamed over the old one, so a crash or a full disk leaves the old
// content rather than a part of the new. The file keeps its permissions; a link is followed.
bool replaceFileContent(const std::string& path, std::string_view content);

}  // namespace platform
