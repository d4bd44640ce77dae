#pragma once
// Runs the built tarnvox-convert for tests, the way a user's shell does: its own argument vector,
// standard output to a pipe or to a terminal (a pseudo-terminal), standard error to a pipe.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace cli_testing {

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

struct ProgramOptions {
#ifdef TARNVOX_CONVERT
  std::string program = TARNVOX_CONVERT;
#else
  std::string program;  // the window tests name theirs
#endif
  std::string folder;  // the working folder; the test's own when empty
  bool terminalOutput = false;
  std::vector<std::string> environment = {};  // "NAME=value" entries instead of the tests' own
};

class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& arguments, ProgramOptions options = {}) {
    int errorPipe[2];
    if (pipe2(errorPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    int outputWriter = -1;
    if (options.terminalOutput) {
      winsize size{24, 200, 0, 0};  // wide enough for the tests' long paths
      if (openpty(&outputFd_, &outputWriter, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("openpty");
    } else {
      int outputPipe[2];
      if (pipe2(outputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      outputFd_ = outputPipe[0];
      outputWriter = outputPipe[1];
    }
    errorFd_ = errorPipe[0];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputWriter, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    if (!options.folder.empty())
      posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    // Ctrl+C and the other ending signals reach the program as they would from a terminal, even
    // when the tests started with them ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM})
      sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> all{options.program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (std::string& entry : options.environment) environment.push_back(entry.data());
    environment.push_back(nullptr);
    char** envp = options.environment.empty() ? environ : environment.data();
    int failed = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(outputWriter);
    close(errorPipe[1]);
    if (failed != 0) throw std::runtime_error("cannot start " + options.program);
  }

  ~RunningProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      finish();
    }
  }

  pid_t pid() const { return pid_; }

  // Reads both outputs to their end and waits for the program.
  ProgramRun finish() {
    ProgramRun run;
    pollfd fds[2] = {{outputFd_, POLLIN, 0}, {errorFd_, POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    for (int open = 2; open > 0;) {
      if (poll(fds, 2, -1) < 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
        if (count > 0) {
          texts[i]->append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
          close(fds[i].fd);  // a terminal's reading end reports EIO once the program is gone
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int waitStatus = 0;
    waitpid(pid_, &waitStatus, 0);
    pid_ = -1;
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
    return run;
  }

 private:
  pid_t pid_ = -1;
  int outputFd_ = -1;
  int errorFd_ = -1;
};

inline ProgramRun runProgram(const std::vector<std::string>& arguments,
                             ProgramOptions options = {}) {
  return RunningProgram(arguments, std::move(options)).finish();
}

#ifdef TARNVOX_CONVERT
// The program copied into `folder`/bin beside the stand-in encoder, which it prefers to the one on
// PATH; made once per folder.
inline ProgramOptions besideFakeEncoder(const testing_support::TemporaryFolder& folder) {
  namespace fs = std::filesystem;
  const std::string program = folder.file("bin/tarnvox-convert");
  if (!fs::exists(program)) {
    fs::create_directories(folder.file("bin"));
    fs::copy_file(TARNVOX_CONVERT, program);
    fs::create_symlink(testing_support::fakeEncoder(), folder.file("bin/ffmpeg"));
  }
  ProgramOptions options;
  options.program = program;
  return options;
}
#endif

}  // namespace cli_testing
