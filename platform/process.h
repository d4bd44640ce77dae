#pragma once
// Child processes: started from an argument vector (never through a shell), with standard output
// and standard error sharing one pipe and standard input read from /dev/null.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using ProcessId = std::uint32_t;

// How a child ended.
struct ExitStatus {
  bool exited = false;  // ended by itself, with `code`
  int code = 0;
  int signal = 0;  // the signal that ended it, when it did not end by itself
  bool succeeded() const { return exited && code == 0; }
};

class ChildProcess {
 public:
  // Starts arguments[0] (a path, or a bare name looked up on PATH). Returns null and fills `error`
  // with the system's reason when the program cannot be started.
  static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                             std::string* error);

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Closes the pipe. A child still running is left to run on: it is not stopped here.
  ~ChildProcess();

  ProcessId id() const { return static_cast<ProcessId>(pid_); }

  // Blocks until output arrives; returns the number of bytes read (at most `capacity`), or 0 once
  // every writer of the pipe has closed it (or the read fails).
  std::size_t read(char* buffer, std::size_t capacity);

  // Waits for the child to end and collects it. Later calls give the same status.
  ExitStatus wait();

 private:
  ChildProcess(int pid, int pidfd, int outputFd);

  int pid_;
  int pidfd_;
  int outputFd_;
  bool collected_ = false;
  ExitStatus status_;
};

// Stops a child that this program started and has not collected yet: waits up to `grace` for it
// to end by itself, then kills it. Ids of any other process, 0 included, are left alone, so a
// process id that the system has handed on to another program is never hit.
void stopChild(ProcessId id, std::chrono::milliseconds grace);

}  // namespace platform
