#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {

InstanceLock::Attempt InstanceLock::tryAcquire(const std::string& path) {
  Attempt attempt;
  // Opening for writing never waits, even on a FIFO someone put there.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    attempt.error = path + ": " + std::strerror(errno);
    return attempt;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
      attempt.outcome = Outcome::HeldByAnother;
    } else {
      attempt.error = path + ": " + std::strerror(error);
    }
    return attempt;
  }
  // The holder's id, for a person who looks; the lock itself is what counts.
  std::string id = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, id.data(), id.size(), 0);
  attempt.outcome = Outcome::Acquired;
  attempt.lock.reset(new InstanceLock(fd, path));
  return attempt;
}

InstanceLock::~InstanceLock() {
  close(file_);
}

}  // namespace platform
