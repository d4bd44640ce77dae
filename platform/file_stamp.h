#pragma once
// What tells a changed file from the one read before, for readers that keep what they read.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool regular = false;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (links followed); nothing when nothing stands there.
std::optional<FileStamp> fileStampOf(const std::string& path);

}  // namespace platform
