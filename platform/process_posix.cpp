#include "platform/process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

extern char** environ;

namespace platform {
namespace {

std::atomic<bool> pidfdMissing{false};

// Through syscall(): glibc 2.36's <sys/pidfd.h> declares these without C linkage for C++.
int openPidfd(pid_t pid) {
  if (pidfdMissing) {
    errno = ENOSYS;
    return -1;
  }
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}
int killThroughPidfd(int pidfd) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0));
}

// Children started here and not yet collected, each with a pidfd opened while it could not have
// been collected yet (-1 where the system has no pidfds). stopChild signals through the pidfd,
// which never names a reused id; without one it signals the id while holding the registry's lock:
// a child leaves the registry, under that lock, before it is collected, so an id found here still
// names our child.
class ChildRegistry {
 public:
  void add(int pid, int pidfd) {
    std::lock_guard lock(mutex_);
    pidfds_[pid] = pidfd;
  }
  void remove(int pid) {
    std::lock_guard lock(mutex_);
    auto found = pidfds_.find(pid);
    if (found == pidfds_.end()) return;
    if (found->second >= 0) close(found->second);
    pidfds_.erase(found);
    removed_.notify_all();
  }
  bool contains(int pid) {
    std::lock_guard lock(mutex_);
    return pidfds_.contains(pid);
  }
  // A private duplicate of the child's pidfd; -1 when `pid` is not a live child of ours or it
  // has no pidfd.
  int duplicatePidfd(int pid) {
    std::lock_guard lock(mutex_);
    auto found = pidfds_.find(pid);
    if (found == pidfds_.end() || found->second < 0) return -1;
    return fcntl(found->second, F_DUPFD_CLOEXEC, 0);
  }
  // Waits up to `grace` for the child's owner to collect it; kills it when it is still ours.
  void killUnlessCollectedWithin(int pid, std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    // Its owner collects it once it has ended and its output is read to the end.
    removed_.wait_for(lock, grace, [&] { return !pidfds_.contains(pid); });
    if (pidfds_.contains(pid)) kill(pid, SIGKILL);
  }

 private:
  std::mutex mutex_;
  std::condition_variable removed_;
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

bool isExecutable(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// Closes the descriptors it holds when it goes out of scope.
struct Descriptors {
  int input[2] = {-1, -1};  // [0] the child's standard input: /dev/null, or a pipe's read end
  int output[2] = {-1, -1};
  int execError[2] = {-1, -1};
  ~Descriptors() {
    for (int fd : {input[0], input[1], output[0], output[1], execError[0], execError[1]})
      if (fd >= 0) close(fd);
  }
  bool open(bool inputPipe) {
    bool inputOpen = inputPipe ? pipe2(input, O_CLOEXEC) == 0
                               : (input[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;
    return inputOpen && pipe2(output, O_CLOEXEC) == 0 && pipe2(execError, O_CLOEXEC) == 0;
  }
};

// How far below the starting program a child runs.
constexpr int kChildNiceness = 10;

// The child's side between fork() and execve(): only async-signal-safe calls.
[[noreturn]] void becomeChild(const Descriptors& fds, pid_t parent, const char* path,
                              char* const* argv) {
  // Handlers of the parent must not run here, and the program starts with default ones (ignored
  // signals stay ignored, as a shell leaves them).
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN &&
        action.sa_handler != SIG_DFL) {
      action.sa_handler = SIG_DFL;
      sigaction(signal, &action, nullptr);
    }
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Killed when the starting thread ends: the thread that starts an encoder waits for it, so this
  // fires only when the program itself ends, by whatever means. A parent already gone before the
  // request took effect is caught by comparing the parent's id.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
  // Encoders run below the program that started them, so that the window (or the user's other
  // work) gets a core at once while every core encodes; alone on the machine they lose nothing.
  (void)!nice(kChildNiceness);
  if (dup2(fds.input[0], STDIN_FILENO) < 0 || dup2(fds.output[1], STDOUT_FILENO) < 0 ||
      dup2(fds.output[1], STDERR_FILENO) < 0) {
    int error = errno;
    (void)!write(fds.execError[1], &error, sizeof error);
    _exit(127);
  }
  // Descriptors another library opened without close-on-exec stay out of the encoder.
  syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
  execve(path, argv, environ);
  int error = errno;
  (void)!write(fds.execError[1], &error, sizeof error);
  _exit(127);
}

// Starts the children that serve the whole program. The system kills a child when the thread
// that started it ends, so they are started from this thread, which ends only with the program.
class LongLivedStarter {
 public:
  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments, std::string* error,
                                      ChildOptions options) {
    Request request{arguments, options, false, {}, nullptr};
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
    requests_.push_back(&request);
    changed_.notify_all();
    changed_.wait(lock, [&] { return request.done; });
    if (error) *error = request.error;
    return std::move(request.child);
  }

 private:
  struct Request {
    const std::vector<std::string>& arguments;
    ChildOptions options;
    bool done = false;
    std::string error;
    std::unique_ptr<ChildProcess> child;
  };

  [[noreturn]] void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return !requests_.empty(); });
      Request* request = requests_.front();
      requests_.pop_front();
      lock.unlock();
      request->options.livesWithProgram = false;  // started right here
      request->child = ChildProcess::start(request->arguments, &request->error, request->options);
      lock.lock();
      request->done = true;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Request*> requests_;
  std::thread thread_;
};

LongLivedStarter& longLivedStarter() {
  static auto* starter = new LongLivedStarter;  // never ends: its thread lives with the program
  return *starter;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments,
                                                  std::string* error, ChildOptions options) {
  if (options.livesWithProgram) return longLivedStarter().start(arguments, error, options);
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return nullptr;
  };
  if (arguments.empty()) return fail("no program given");
  // A path is started as given, so that execve() tells why it cannot be; a bare name is looked up.
  std::string path = arguments[0];
  if (path.find('/') == std::string::npos) {
    std::optional<std::string> found = findProgram(path);
    if (!found) return fail(arguments[0] + ": " + std::strerror(ENOENT));
    path = *found;
  }
  Descriptors fds;
  if (!fds.open(options.inputPipe)) return fail(std::strerror(errno));

  // Everything the child needs is made before fork(): after it, the child may not allocate.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // No signal handler may run in the child before it has reset them all.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) becomeChild(fds, parent, path.c_str(), argv.data());
  int forkError = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (pid < 0) return fail(arguments[0] + ": " + std::strerror(forkError));

  close(fds.output[1]);  // the child holds the only write end now
  fds.output[1] = -1;
  close(fds.input[0]);
  fds.input[0] = -1;
  close(fds.execError[1]);
  fds.execError[1] = -1;
  // The error pipe closes without a word when execve succeeds.
  int execError = 0;
  ssize_t count;
  while ((count = ::read(fds.execError[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  if (count == sizeof execError) {
    int ignored;
    while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    return fail(arguments[0] + ": " + std::strerror(execError));
  }

  registry().add(pid, openPidfd(pid));
  int outputFd = fds.output[0];
  fds.output[0] = -1;
  int inputFd = fds.input[1];
  fds.input[1] = -1;
  return std::unique_ptr<ChildProcess>(
      new ChildProcess(static_cast<ProcessId>(pid), pid, outputFd, inputFd));
}

ChildProcess::ChildProcess(ProcessId id, NativeHandle process, NativeHandle output,
                           NativeHandle input)
    : id_(id), process_(process), output_(output), input_(input) {}

ChildProcess::~ChildProcess() {
  closeInput();
  if (output_ >= 0) close(output_);
  if (!collected_) {
    // Collect it if it has already ended; otherwise it runs on and the system collects it later.
    int waitStatus = 0;
    registry().remove(process_);
    waitpid(process_, &waitStatus, WNOHANG);
  }
}

std::size_t ChildProcess::read(char* buffer, std::size_t capacity) {
  if (output_ < 0) return 0;
  for (;;) {
    ssize_t count = ::read(output_, buffer, capacity);
    if (count > 0) return static_cast<std::size_t>(count);
    if (count < 0 && errno == EINTR) continue;
    return 0;
  }
}

bool ChildProcess::writeInput(std::string_view data) {
  if (input_ < 0) return false;
  // A child that has gone would raise SIGPIPE, which ends the whole program: it is blocked in this
  // thread for the write, and one it raised is taken back before the mask is restored.
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool written = true;
  while (!data.empty()) {
    ssize_t count = ::write(input_, data.data(), data.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      written = false;
      if (errno == EPIPE) {
        const timespec now{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
      }
      break;
    }
    data.remove_prefix(static_cast<std::size_t>(count));
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

void ChildProcess::closeInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

ExitStatus ChildProcess::wait() {
  if (collected_) return status_;
  // Out of the registry first, so that no stop can signal a collected child.
  registry().remove(process_);
  int waitStatus = 0;
  while (waitpid(process_, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  status_ = statusFrom(waitStatus);
  collected_ = true;
  return status_;
}

void stopChild(ProcessId id, std::chrono::milliseconds grace) {
  if (id == 0) return;
  int pid = static_cast<int>(id);
  int pidfd = registry().duplicatePidfd(pid);
  if (pidfd < 0) {
    if (registry().contains(pid)) registry().killUnlessCollectedWithin(pid, grace);
    return;
  }
  // A pidfd turns readable when its process ends.
  pollfd ended{pidfd, POLLIN, 0};
  int ready;
  while ((ready = poll(&ended, 1, static_cast<int>(grace.count()))) < 0 && errno == EINTR) {
  }
  if (ready == 0) killThroughPidfd(pidfd);
  close(pidfd);
}

std::optional<std::string> findProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (isExecutable(program)) return program;
    return std::nullopt;
  }
  const char* variable = std::getenv("PATH");
  std::string path = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
  for (std::size_t begin = 0; begin <= path.size();) {
    std::size_t end = path.find(':', begin);
    if (end == std::string::npos) end = path.size();
    std::string folder = path.substr(begin, end - begin);
    std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (isExecutable(candidate)) return candidate;
    begin = end + 1;
  }
  return std::nullopt;
}

ProcessId currentProcessId() {
  return static_cast<ProcessId>(getpid());
}

bool processIsRunning(ProcessId id) {
  if (id == 0 || id > static_cast<ProcessId>(INT32_MAX)) return false;
  return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

void simulateMissingPidfdForTesting(bool missing) {
  pidfdMissing = missing;
}

}  // namespace platform
