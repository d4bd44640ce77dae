#pragma once
// What stands at a path, and the entries of a folder: the pieces a walk through a folder tree and
// a safe probe are built from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class PathKind { Missing, File, Folder, Pipe, Device, Socket, Other };

struct PathStatus {
  PathKind kind = PathKind::Missing;
  // Whether this process may read it (for a folder: list it).
  bool readable = false;
  // Tells folders apart across links, e.g. to notice a link that leads back up the tree.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  // The system's reason when it is missing or cannot be read, e.g. "Permission denied".
  std::string problem;
};

// What stands at `path`, links followed. Never opens the path, so it cannot block on a FIFO or
// a device.
PathStatus pathStatus(const std::string& path);

struct FolderListing {
  std::vector<std::string> names;  // every entry but "." and "..", in no particular order
  std::string problem;             // the system's reason when the folder cannot be read
};

FolderListing listFolder(const std::string& folder);

// `folder` and `name` joined with the system's separator.
std::string pathInFolder(const std::string& folder, const std::string& name);

}  // namespace platform
