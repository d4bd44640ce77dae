/*
 * Reads and writes files through plain POSIX descriptors, each owned by one object. The reader
 * repeats system reads until the buffer is full or the file ends. The writer gathers bytes until a
 * block is full, then flushes them all; close() writes the rest, so it must be called and its
 * result checked.
 */
#include "platform/sequential_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

void setError(std::string* error, const std::string& path) {
  if (error) *error = (path.empty() ? "" : path + ": ") + std::strerror(errno);
}

}  // namespace

std::unique_ptr<SequentialReader> SequentialReader::open(const std::string& path,
                                                         std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    setError(error, path);
    return nullptr;
  }
  return std::unique_ptr<SequentialReader>(new SequentialReader(fd));
}

SequentialReader::~SequentialReader() {
  ::close(file_);
}

std::optional<std::size_t> SequentialReader::read(char* buffer, std::size_t capacity,
                                                  std::string* error) {
  std::size_t filled = 0;
  while (filled < capacity) {
    ssize_t count = ::read(file_, buffer + filled, capacity - filled);
    // A signal interrupted the call before any byte was read, so it is simply repeated.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      setError(error, "");
      return std::nullopt;
    }
    // Zero means the end of the file; a short count does not, so the loop goes on after one.
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  return filled;
}

std::unique_ptr<SequentialWriter> SequentialWriter::create(const std::string& path,
                                                           std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    setError(error, path);
    return nullptr;
  }
  return std::unique_ptr<SequentialWriter>(new SequentialWriter(fd));
}

SequentialWriter::~SequentialWriter() {
  if (file_ >= 0) ::close(file_);
}

bool SequentialWriter::write(std::string_view bytes, std::string* error) {
  pending_.append(bytes);
  // True may only mean that the bytes are held back; a full disk can show up in a later call.
  return pending_.size() < kBlock || flush(error);
}

bool SequentialWriter::flush(std::string* error) {
  std::string_view rest = pending_;
  while (!rest.empty()) {
    ssize_t written = ::write(file_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so a reason is supplied for the message.
      if (written == 0) errno = ENOSPC;
      setError(error, "");
      return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  pending_.clear();
  return true;
}

bool SequentialWriter::close(std::string* error) {
  bool flushed = flush(error);
  int fd = file_;
  // Cleared before closing, so the destructor cannot close the number again after it was given to
  // another file.
  file_ = -1;
  // After a failed flush its message is kept, not overwritten by one from closing.
  if (::close(fd) != 0 && flushed) {
    setError(error, "");
    return false;
  }
  return flushed;
}

}  // namespace platform
