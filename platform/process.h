#pragma once
// Child processes: started from an argument vector (never through a shell), with standard output
// and standard error sharing one pipe and standard input read from /dev/null, or from a pipe of
// the caller's for a child that takes work while it runs. A child never
// outlives the thread that started it: when that thread (or the whole program) ends, even by
// SIGKILL, the system kills the child. Every thread here that starts a child waits for it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native_handle.h"

namespace platform {

using ProcessId = std::uint32_t;

// How a child ended.
struct ExitStatus {
  bool exited = false;  // ended by itself, with `code`
  int code = 0;
  int signal = 0;  // the signal that ended it, when it did not end by itself
  bool succeeded() const { return exited && code == 0; }
};

struct ChildOptions {
  bool inputPipe = false;  // standard input is a pipe that writeInput() fills
  // It serves the whole program rather than the starting thread: it dies with the program only.
  bool livesWithProgram = false;
};

class ChildProcess {
 public:
  // Starts arguments[0] (a path, or a bare name looked up on PATH). Returns null and fills `error`
  // with the system's reason when the program cannot be started.
  static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                             std::string* error, ChildOptions options = {});

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Closes the pipe. A child still running is not stopped here (it still dies with the thread
  // that started it).
  ~ChildProcess();

  ProcessId id() const { return id_; }

  // Blocks until output arrives; returns the number of bytes read (at most `capacity`), or 0 once
  // every writer of the pipe has closed it (or the read fails).
  std::size_t read(char* buffer, std::size_t capacity);

  // Writes all of `data` to the child's standard input (started with an input pipe). False when
  // the child has closed it or ended, which never raises SIGPIPE in this program.
  bool writeInput(std::string_view data);
  // Closes the input pipe: the child reads its end.
  void closeInput();

  // Waits for the child to end and collects it. Later calls give the same status.
  ExitStatus wait();

 private:
  ChildProcess(ProcessId id, NativeHandle process, NativeHandle output, NativeHandle input);

  ProcessId id_;
  // What the system waits on: the process id itself on Linux, the process's handle on Windows.
  NativeHandle process_;
  NativeHandle output_;
  NativeHandle input_;  // none when the child reads no pipe of ours
  bool collected_ = false;
  ExitStatus status_;
};

// Stops a child that this program started and has not collected yet: waits up to `grace` for it
// to end by itself, then kills it. Ids of any other process, 0 included, are left alone, so a
// process id that the system has handed on to another program is never hit.
void stopChild(ProcessId id, std::chrono::milliseconds grace);

// The full path `program` would start as: itself when it holds a '/', else the first executable
// file of that name on PATH; nothing when there is none.
std::optional<std::string> findProgram(const std::string& program);

// This program's process id.
ProcessId currentProcessId();

// True while a process with this id exists (any user's); false for 0.
bool processIsRunning(ProcessId id);

// Tests only: behaves as where pidfd_open is missing (old kernels, seccomp filters, valgrind), so
// that stopping falls back to signalling the child's process id.
void simulateMissingPidfdForTesting(bool missing);

}  // namespace platform
