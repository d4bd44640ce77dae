#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

extern char** environ;

namespace platform {
namespace {

// Through syscall(): glibc 2.36's <sys/pidfd.h> declares these without C linkage for C++.
int openPidfd(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}
int killThroughPidfd(int pidfd) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0));
}

// Children started here and not yet collected, each with a pidfd opened while it could not have
// been collected yet. stopChild signals through the pidfd, which never names a reused id.
class ChildRegistry {
 public:
  void add(int pid, int pidfd) {
    std::lock_guard lock(mutex_);
    pidfds_[pid] = pidfd;
  }
  void remove(int pid) {
    std::lock_guard lock(mutex_);
    pidfds_.erase(pid);
  }
  // A private duplicate of the child's pidfd, or -1 when `pid` is not a live child of ours.
  int duplicate(int pid) {
    std::lock_guard lock(mutex_);
    auto found = pidfds_.find(pid);
    return found == pidfds_.end() ? -1 : fcntl(found->second, F_DUPFD_CLOEXEC, 0);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<int, int> pidfds_;
};

ChildRegistry& registry() {
  static ChildRegistry instance;
  return instance;
}

ExitStatus statusFrom(int waitStatus) {
  ExitStatus status;
  if (WIFEXITED(waitStatus)) {
    status.exited = true;
    status.code = WEXITSTATUS(waitStatus);
  } else if (WIFSIGNALED(waitStatus)) {
    status.signal = WTERMSIG(waitStatus);
  }
  return status;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments,
                                                  std::string* error) {
  if (arguments.empty()) {
    if (error) *error = "no program given";
    return nullptr;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    if (error) *error = std::strerror(errno);
    return nullptr;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);

  // Worker threads may block signals; the child starts with none blocked.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  int spawnError = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeFds[1]);  // the child holds the only write end now
  if (spawnError != 0) {
    close(pipeFds[0]);
    if (error) *error = arguments[0] + ": " + std::strerror(spawnError);
    return nullptr;
  }

  int pidfd = openPidfd(pid);
  if (pidfd >= 0) registry().add(pid, pidfd);
  return std::unique_ptr<ChildProcess>(new ChildProcess(pid, pidfd, pipeFds[0]));
}

ChildProcess::ChildProcess(int pid, int pidfd, int outputFd)
    : pid_(pid), pidfd_(pidfd), outputFd_(outputFd) {}

ChildProcess::~ChildProcess() {
  if (outputFd_ >= 0) close(outputFd_);
  if (!collected_) {
    // Collect it if it has already ended; otherwise it runs on and the system collects it later.
    int waitStatus = 0;
    registry().remove(pid_);
    waitpid(pid_, &waitStatus, WNOHANG);
  }
  if (pidfd_ >= 0) close(pidfd_);
}

std::size_t ChildProcess::read(char* buffer, std::size_t capacity) {
  if (outputFd_ < 0) return 0;
  for (;;) {
    ssize_t count = ::read(outputFd_, buffer, capacity);
    if (count > 0) return static_cast<std::size_t>(count);
    if (count < 0 && errno == EINTR) continue;
    return 0;
  }
}

ExitStatus ChildProcess::wait() {
  if (collected_) return status_;
  // Out of the registry first, so that no stop can signal through a pidfd of a collected child.
  registry().remove(pid_);
  int waitStatus = 0;
  while (waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  status_ = statusFrom(waitStatus);
  collected_ = true;
  return status_;
}

void stopChild(ProcessId id, std::chrono::milliseconds grace) {
  if (id == 0) return;
  int pidfd = registry().duplicate(static_cast<int>(id));
  if (pidfd < 0) return;
  // A pidfd turns readable when its process ends.
  pollfd ended{pidfd, POLLIN, 0};
  int ready;
  while ((ready = poll(&ended, 1, static_cast<int>(grace.count()))) < 0 && errno == EINTR) {
  }
  if (ready == 0) killThroughPidfd(pidfd);
  close(pidfd);
}

}  // namespace platform
