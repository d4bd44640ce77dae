/*
 * Makes, fills and removes one scratch file, with ownership carried by the path alone. No
 * descriptor stays open between calls: create() closes the one it gets, and write() opens the file
 * again by name. A non-empty path means this object must unlink the file, so moves empty the
 * source.
 */
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {
namespace {

std::string temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  if (folder && *folder) return folder;
  return "/tmp";
}

}  // namespace

std::optional<TemporaryFile> TemporaryFile::create(std::string_view suffix, std::string* error) {
  std::string name = temporaryFolder() + "/tarnvox-cover-XXXXXX" + std::string(suffix);
  // mkstemps makes the file with mode 0600 and never takes a name that exists.
  int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  ::close(fd);
  return TemporaryFile(std::move(name));
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, {})) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    // The file owned so far goes first, since its name is lost with the assignment.
    if (!path_.empty()) ::unlink(path_.c_str());
    path_ = std::exchange(other.path_, {});
  }
  return *this;
}

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool TemporaryFile::write(std::string_view content, std::string* error) const {
  int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool written = fd >= 0;
  while (written && !content.empty()) {
    ssize_t count = ::write(fd, content.data(), content.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      written = false;
      break;
    }
    content.remove_prefix(static_cast<std::size_t>(count));
  }
  if (fd >= 0 && ::close(fd) != 0) written = false;
  if (!written && error) *error = std::strerror(errno ? errno : EIO);
  return written;
}

}  // namespace platform
