#pragma once
// A lock that one running program holds at a time (one instance per user), kept by the system
// rather than by the content of a file: it is released when the program ends however it ends, a
// crash or SIGKILL included, so a stale lock file never keeps the next start from running.

#include <memory>
#include <string>
#include <utility>

#include "platform/native_handle.h"

namespace platform {

class InstanceLock {
 public:
  enum class Outcome {
    Acquired,
    HeldByAnother,  // another running program holds it
    Unavailable,    // the lock file cannot be made (the reason says why)
  };
  struct Attempt {
    Outcome outcome = Outcome::Unavailable;
    std::unique_ptr<InstanceLock> lock;  // when acquired; released when it is destroyed
    std::string error;
  };

  // Takes the lock on the file at `path` (created when missing, never removed), without waiting.
  static Attempt tryAcquire(const std::string& path);

  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // The lock file's path, as given to tryAcquire.
  const std::string& path() const { return path_; }

 private:
  InstanceLock(NativeHandle file, std::string path) : file_(file), path_(std::move(path)) {}
  NativeHandle file_;  // the open lock file, which holds the lock
  std::string path_;
};

}  // namespace platform
