/*
 * One stat call fills the whole stamp, so its fields describe the same file; a failed call,
 * whatever the reason, gives nothing.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

namespace platform {

std::optional<FileStamp> fileStampOf(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  // Device and inode can tell a replaced file from the old one even where size and time agree.
  return FileStamp{static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino),
                   static_cast<std::uint64_t>(status.st_size),
                   static_cast<std::int64_t>(status.st_mtim.tv_sec),
                   static_cast<std::int64_t>(status.st_mtim.tv_nsec),
                   S_ISREG(status.st_mode)};
}

}  // namespace platform
