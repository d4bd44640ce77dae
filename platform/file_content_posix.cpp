/*
 * Reads, empties and replaces whole files through POSIX calls. A replacement runs in a fixed
 * order: links are resolved, the bytes go into a temporary file in the target's own folder, that
 * file gets its mode and is synced, and only then does a rename put it under the target's name.
 * Until the rename the old file is untouched. A small scope guard owns the descriptors, so early
 * returns release them too.
 */
#include "platform/file_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now, so that a failed close (a full disk on some file systems) can be seen.
  bool close() {
    int fd = fd_;
    // Cleared before the call, so the destructor does not close the same number again, even when
    // this close fails.
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take fewer bytes than asked: with 60000 of 100000 taken, the next round starts
    // at byte 60000.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The file a path finally names, so that replacing it keeps a link in place.
std::string resolvedTarget(const std::string& path) {
  char resolved[PATH_MAX];
  // realpath fails for a file that does not exist yet; the path is then used as given.
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside `target` that no other writer uses, created with the usual permissions.
int createTemporaryBeside(const std::string& target, std::string& temporaryPath) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process number keeps programs apart and the counter keeps threads apart, also after a
    // taken name.
    temporaryPath = target + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void syncFolder(const std::string& folder) {
  Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) fsync(fd.get());
}

}  // namespace

std::optional<std::string> readFileContent(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  std::string content;
  char buffer[8192];
  for (;;) {
    ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return content;
    content.append(buffer, static_cast<std::size_t>(count));
  }
}

bool createEmptyFile(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  return fd.valid() && fd.close();
}

bool replaceFileContent(const std::string& path, std::string_view content) {
  std::string target = resolvedTarget(path);
  std::string temporaryPath;
  Descriptor fd(createTemporaryBeside(target, temporaryPath));
  if (!fd.valid()) return false;

  struct stat existing;
  // A target that cannot be looked up has no mode to copy, so fchmod is skipped for it.
  bool written =
      (::stat(target.c_str(), &existing) != 0 || fchmod(fd.get(), existing.st_mode & 07777) == 0) &&
      writeAll(fd.get(), content) && fsync(fd.get()) == 0;
  // The close stands first so that it runs even after a failed write; the rename is reached only
  // when everything before it succeeded.
  if (!fd.close() || !written || ::rename(temporaryPath.c_str(), target.c_str()) != 0) {
    ::unlink(temporaryPath.c_str());
    return false;
  }
  syncFolder(folderOf(target));
  return true;
}

}  // namespace platform
