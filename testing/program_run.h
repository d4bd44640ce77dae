#pragma once
// Runs the built tarnvox-convert for tests, the way a user's shell does: its own argument vector,
// standard output to a pipe or to a terminal (a pseudo-terminal), standard error to a pipe.
// On Windows: its own command line, both outputs to pipes (no terminal there).

#ifdef _WIN32
#include <windows.h>

#include <thread>
#else
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"

#ifndef _WIN32
extern char** environ;
#endif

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

#ifdef _WIN32
namespace windows_run {

inline std::wstring wide(const std::string& text) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      length);
  return result;
}

// One argument as the C runtime's split reads it back: quoted when it holds a blank or a quote,
// backslashes doubled only before a quote.
inline std::wstring quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  result.append(backslashes * 2, L'\\');
  return result + L"\"";
}

// Reads a pipe to its end on a thread of its own, so that neither output can fill and stall the
// program while the other is read.
class PipeReader {
 public:
  explicit PipeReader(HANDLE pipe)
      : pipe_(pipe), thread_([this] {
          char buffer[4096];
          DWORD count = 0;
          while (ReadFile(pipe_, buffer, sizeof buffer, &count, nullptr) && count > 0)
            text_.append(buffer, count);
        }) {}
  ~PipeReader() { finish(); }
  // The text read, its lines ended as on Linux: a console program's text mode ends them with
  // CRLF, which the tests' expectations leave out.
  std::string finish() {
    if (thread_.joinable()) thread_.join();
    if (pipe_) CloseHandle(pipe_);
    pipe_ = nullptr;
    std::string lines;
    for (std::size_t i = 0; i < text_.size(); ++i)
      if (!(text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n')) lines += text_[i];
    return lines;
  }

 private:
  HANDLE pipe_;
  std::string text_;
  std::thread thread_;
};

}  // namespace windows_run

class RunningProgram {
 public:
  explicit RunningProgram(const std::vector<std::string>& arguments, ProgramOptions options = {}) {
    using namespace windows_run;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outputRead = nullptr, outputWrite = nullptr, errorRead = nullptr, errorWrite = nullptr;
    if (!CreatePipe(&outputRead, &outputWrite, &inherited, 0) ||
        !CreatePipe(&errorRead, &errorWrite, &inherited, 0))
      throw std::runtime_error("pipe");
    SetHandleInformation(outputRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errorRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);

    std::wstring commandLine = quoted(wide(options.program));
    for (const std::string& argument : arguments) commandLine += L" " + quoted(wide(argument));
    std::wstring environment;
    for (const std::string& entry : options.environment) environment += wide(entry) + L'\0';
    environment += L'\0';
    const std::wstring folder = wide(options.folder);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outputWrite;
    startup.hStdError = errorWrite;
    PROCESS_INFORMATION started{};
    const BOOL ok = CreateProcessW(wide(options.program).c_str(), commandLine.data(), nullptr,
                                   nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                                   options.environment.empty() ? nullptr : environment.data(),
                                   folder.empty() ? nullptr : folder.c_str(), &startup, &started);
    CloseHandle(input);
    CloseHandle(outputWrite);
    CloseHandle(errorWrite);
    output_ = std::make_unique<PipeReader>(outputRead);
    error_ = std::make_unique<PipeReader>(errorRead);
    if (!ok) throw std::runtime_error("cannot start " + options.program);
    CloseHandle(started.hThread);
    process_ = started.hProcess;
  }

  ~RunningProgram() {
    if (process_) {
      TerminateProcess(process_, 1);
      finish();
    }
  }

  // Reads both outputs to their end and waits for the program.
  ProgramRun finish() {
    ProgramRun run;
    run.out = output_->finish();
    run.err = error_->finish();
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    run.status = static_cast<int>(code);
    return run;
  }

 private:
  HANDLE process_ = nullptr;
  std::unique_ptr<windows_run::PipeReader> output_;
  std::unique_ptr<windows_run::PipeReader> error_;
};
#else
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
#endif

inline ProgramRun runProgram(const std::vector<std::string>& arguments,
                             ProgramOptions options = {}) {
  return RunningProgram(arguments, std::move(options)).finish();
}

#ifdef TARNVOX_CONVERT
// The program copied into `folder`/bin beside the stand-in encoder, which it prefers to the one on
// PATH; made once per folder.
inline ProgramOptions besideFakeEncoder(const testing_support::TemporaryFolder& folder) {
  namespace fs = std::filesystem;
#ifdef _WIN32
  const std::string program = folder.file("bin/tarnvox-convert.exe");
#else
  const std::string program = folder.file("bin/tarnvox-convert");
#endif
  if (!fs::exists(program)) {
    fs::create_directories(folder.file("bin"));
    fs::copy_file(TARNVOX_CONVERT, program);
#ifdef _WIN32
    fs::copy_file(testing_support::fakeEncoder(), folder.file("bin/ffmpeg.exe"));
#else
    fs::create_symlink(testing_support::fakeEncoder(), folder.file("bin/ffmpeg"));
#endif
  }
  ProgramOptions options;
  options.program = program;
  return options;
}
#endif

}  // namespace cli_testing
