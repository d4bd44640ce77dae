/*
 * Answers what stands at a path and what a folder holds, through stat(), access() and readdir().
 * The functions share no state of their own. When a system call fails, errno is turned into text
 * at once and handed back in the result's problem field, before another call can overwrite it.
 */
#include "platform/folder_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace platform {
namespace {

// Thread-safe, unlike strerror(): probes stat files on several threads at once.
std::string systemReason(int error) {
  return std::generic_category().message(error);
}

PathKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::File;
  if (S_ISDIR(mode)) return PathKind::Folder;
  if (S_ISFIFO(mode)) return PathKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return PathKind::Device;
  if (S_ISSOCK(mode)) return PathKind::Socket;
  return PathKind::Other;
}

}  // namespace

PathStatus pathStatus(const std::string& path) {
  PathStatus result;
  struct stat status;
  // stat() follows links, so a dangling link fails here just as an absent name does; the result
  // keeps its defaults and gains only the reason.
  if (stat(path.c_str(), &status) != 0) {
    result.problem = systemReason(errno);
    return result;
  }
  result.kind = kindOf(status.st_mode);
  result.device = static_cast<std::uint64_t>(status.st_dev);
  result.inode = static_cast<std::uint64_t>(status.st_ino);
  // access() asks without opening; a folder needs execute permission too to reach its entries.
  int wanted = result.kind == PathKind::Folder ? R_OK | X_OK : R_OK;
  result.readable = access(path.c_str(), wanted) == 0;
  if (!result.readable) result.problem = systemReason(errno);
  return result;
}

FolderListing listFolder(const std::string& folder) {
  FolderListing listing;
  DIR* directory = opendir(folder.c_str());
  if (!directory) {
    listing.problem = systemReason(errno);
    return listing;
  }
  // readdir() returns null both at the end and on an error, and only errno tells them apart, so it
  // is cleared before every call. Names read before an error stay in the listing.
  errno = 0;
  while (dirent* entry = readdir(directory)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") listing.names.push_back(std::move(name));
    errno = 0;
  }
  if (errno != 0) listing.problem = systemReason(errno);
  closedir(directory);
  return listing;
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
  // An empty folder adds no separator, which would turn "a.wav" into "/a.wav" at the root.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace platform
