#pragma once
// Files and folders.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// True when anything (file, folder, even a dangling link) stands at `path`.
bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
// Size in bytes of the file at `path`, or nothing when it cannot be read.
std::optional<std::uint64_t> fileSize(const std::string& path);
// Removes the file at `path`; true when it is gone.
bool removeFile(const std::string& path);
// Creates one folder level; true when it was created.
bool createFolder(const std::string& path);
// Creates the folder at `path` with every missing level above it; true when a folder stands there
// afterwards, also when it stood there before. False for an empty path.
bool createFolders(const std::string& path);
// The running executable's full path, or empty when the system cannot tell.
std::string executablePath();
// The folder of the running executable, ending with a separator (empty when unknown).
std::string executableFolder();
// True when an executable regular file stands at `path`.
bool isExecutableFile(const std::string& path);

// Full paths of the regular files directly inside `folder`, in no particular order.
std::vector<std::string> filesInFolder(const std::string& folder);

}  // namespace platform
