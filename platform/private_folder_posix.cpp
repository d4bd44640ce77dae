/*
 * Both functions end in one check: whatever stands at the path, just made or found there, is
 * judged by its type, owner and mode from a single lstat.
 */
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

std::optional<std::string> privateFolderProblem(const std::string& path) {
  struct stat status {};
  // Not followed: a link placed by another user could lead anywhere that user chose.
  if (lstat(path.c_str(), &status) != 0) return path + ": " + std::strerror(errno);
  if (S_ISLNK(status.st_mode)) return path + " is a link, not a folder";
  if (!S_ISDIR(status.st_mode)) return path + " is not a folder";
  if (status.st_uid != getuid()) {
    return path + " belongs to user " + std::to_string(status.st_uid) + ", not to user " +
           std::to_string(getuid());
  }
  // One bit of the six is enough to refuse: 0755 & 0077 leaves 0055, so the reason names mode
  // 0755.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return path + " is open to other users (mode " + mode + ", not 0700)";
  }
  return std::nullopt;
}

std::optional<std::string> makePrivateFolder(const std::string& path) {
  // EEXIST is no verdict, as a file or a link in the way gives it too.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return path + ": " + std::strerror(errno);
  }
  return privateFolderProblem(path);
}

}  // namespace platform
