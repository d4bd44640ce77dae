/*
 * Looks up, creates, renames and removes files through POSIX calls. Whether a link is followed
 * rests on the call used: pathExists and identityOf take lstat and see the link itself, while
 * isDirectory and fileSize take stat and see what it names. createFileExclusively hands back an
 * open descriptor together with the file's device and inode; HeldFile closes it, which also ends
 * the lock. The two guarded removals build on that: one tests the lock, the other compares the
 * identity.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace platform {

bool pathExists(const std::string& path) {
  struct stat status;
  return !path.empty() && lstat(path.c_str(), &status) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

bool removeFile(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool createFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0;
}

bool createFolders(const std::string& path) {
  if (path.empty()) return false;
  // Each level from the top; a level another program creates at the same moment is fine too.
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    // For "/a/b/c" the search starts past the root slash, so the loop handles "/a" and "/a/b"; the
    // last level is made after it.
    std::string level = path.substr(0, slash);
    if (!isDirectory(level)) createFolder(level);
  }
  if (!isDirectory(path)) createFolder(path);
  // The answer comes from looking again, not from mkdir, which also fails when the folder is
  // already there.
  return isDirectory(path);
}

std::string executablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  // readlink adds no terminating zero, so the length it returned bounds the string.
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string executableFolder() {
  std::string path = executablePath();
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> filesInFolder(const std::string& folder) {
  std::vector<std::string> files;
  DIR* directory = opendir(folder.c_str());
  if (!directory) return files;
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (dirent* entry = readdir(directory)) {
    std::string path = prefix + entry->d_name;
    struct stat status;
    // stat follows links: a link to a regular file is listed under the link's own path, and a
    // dangling one is left out.
    if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) files.push_back(path);
  }
  closedir(directory);
  return files;
}

bool isSpecialFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

std::optional<FileIdentity> identityOf(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<FileIdentity> followedIdentityOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

HeldFile::HeldFile(HeldFile&& other) noexcept : handle_(other.handle_), identity_(other.identity_) {
  // -1 marks the moved-from object as empty; its destructor skips it, so the descriptor is closed
  // once.
  other.handle_ = -1;
}

HeldFile::~HeldFile() {
  if (handle_ >= 0) close(handle_);
}

ExclusiveFile createFileExclusively(const std::string& path, bool locked) {
  ExclusiveFile result;
  // O_EXCL makes the test for the name and the creation one step, and refuses a dangling link as
  // well.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) {
      result.outcome = ExclusiveFile::Outcome::NameTaken;
    } else {
      result.error = std::strerror(errno);
    }
    return result;
  }
  // Held by another already: a sweep that took it for a leftover between the creation and the
  // lock, and removes it. The name counts as taken; the file is the sweep's to remove.
  if (locked && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    result.outcome = ExclusiveFile::Outcome::NameTaken;
    return result;
  }
  // Read through the descriptor rather than the path, so the identity is that of the file made
  // here even if the name has changed hands.
  struct stat status;
  if (fstat(fd, &status) != 0) {
    // Kept before close and unlink, which may overwrite errno.
    result.error = std::strerror(errno);
    close(fd);
    unlink(path.c_str());
    return result;
  }
  result.outcome = ExclusiveFile::Outcome::Created;
  result.file.emplace(fd, FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                       static_cast<std::uint64_t>(status.st_ino)});
  return result;
}

bool removeFileIfIdentical(const std::string& path, const FileIdentity& identity) {
  std::optional<FileIdentity> current = identityOf(path);
  if (!current) return true;
  if (*current != identity) return true;  // another program's file now: not ours to remove
  return removeFile(path);
}

bool renameFile(const std::string& from, const std::string& to, std::string* error) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  if (error) *error = std::strerror(errno);
  return false;
}

bool removeFileUnlessInUse(const std::string& path) {
  // O_NOFOLLOW refuses a link at the name, and O_NONBLOCK keeps the open from waiting on a FIFO
  // that has no writer.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat opened;
  bool removed = false;
  if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Still the file that was tested: a new one made under the name meanwhile is not a leftover.
    struct stat named;
    if (lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      // Unlinked while this call still holds the lock, so a createFileExclusively that has made
      // the file but not yet locked it finds the lock taken and reports the name as taken.
      removed = unlink(path.c_str()) == 0;
    }
  }
  close(fd);
  return removed;
}

NoReplaceRename renameWithoutReplacing(const std::string& from, const std::string& to,
                                       std::string* error) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return NoReplaceRename::Renamed;
  if (errno == EEXIST) return NoReplaceRename::NameTaken;
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    // A file system without the flag: a hard link refuses a taken name just as well.
    if (link(from.c_str(), to.c_str()) == 0) {
      // Both names stand for the same inode at this point, so dropping the old one completes the
      // rename and the identity stays as it was.
      unlink(from.c_str());
      return NoReplaceRename::Renamed;
    }
    if (errno == EEXIST) return NoReplaceRename::NameTaken;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
      // Nor links (FAT): the best left is to look first.
      if (pathExists(to)) return NoReplaceRename::NameTaken;
      if (rename(from.c_str(), to.c_str()) == 0) return NoReplaceRename::Renamed;
    }
  }
  // errno still holds the reason of the last call that failed: renameat2, link or the plain
  // rename.
  if (error) *error = std::strerror(errno);
  return NoReplaceRename::Failed;
}

}  // namespace platform
