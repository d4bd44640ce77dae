#include "platform/interrupt_watch.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/windows_text.h"
#include "test_support.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <set>
#include <string>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

#ifndef _WIN32  // signals and fork(): the Windows counterparts send console events
struct Outcome {
  int status = -1;  // exit status, or 128 + the signal that ended it
  std::string error;
};

// Runs `program` in a child process (a watch blocks signals for good in the thread that makes it)
// and sends it `signals`, each once the child has said it is ready for it.
Outcome runWatched(const std::function<int(int ready)>& program, int signals) {
  int errorPipe[2], readyPipe[2];
  EXPECT_EQ(pipe(errorPipe), 0);
  EXPECT_EQ(pipe(readyPipe), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(errorPipe[1], STDERR_FILENO);
    close(errorPipe[0]);
    close(readyPipe[0]);
    _exit(program(readyPipe[1]));
  }
  close(errorPipe[1]);
  close(readyPipe[1]);
  for (int sent = 0; sent < signals; ++sent) {
    char ready;
    if (read(readyPipe[0], &ready, 1) != 1) break;
    kill(child, SIGTERM);
  }
  Outcome outcome;
  char buffer[256];
  while (ssize_t count = read(errorPipe[0], buffer, sizeof buffer)) {
    if (count < 0) break;
    outcome.error.append(buffer, static_cast<std::size_t>(count));
  }
  int status = 0;
  waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  close(errorPipe[0]);
  close(readyPipe[0]);
  return outcome;
}

void sayReady(int ready) {
  (void)!write(ready, "r", 1);
}

TEST(InterruptWatch, WatchesEveryEndingSignalThatCanBeCaught) {
  std::set<int> watched(InterruptWatch::watchedSignals().begin(),
                        InterruptWatch::watchedSignals().end());
  EXPECT_EQ(watched, (std::set<int>{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}));
}

TEST(InterruptWatch, ReactionLetsTheProgramEndItsOwnWay) {
  Outcome outcome = runWatched(
      [](int ready) -> int {
        std::atomic<bool> stopped{false};
        InterruptWatch watch([&](int) { stopped = true; }, 60s, "too late\n");
        sayReady(ready);
        while (!stopped) std::this_thread::sleep_for(1ms);
        return 100 + (watch.signal() == SIGTERM ? 1 : 0);
      },
      1);
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.error, "");
}

TEST(InterruptWatch, ProgramStillThereAfterTheDeadlineEndsAtOnce) {
  Outcome outcome = runWatched(
      [](int ready) -> int {
        InterruptWatch watch([](int) {}, 50ms, "interrupted\n");
        sayReady(ready);
        for (;;) pause();  // held up for good, as by a read from a stalled mount
      },
      1);
  EXPECT_EQ(outcome.status, 128 + SIGTERM);
  EXPECT_EQ(outcome.error, "interrupted\n");
}

TEST(InterruptWatch, SecondSignalEndsTheProgramAtOnce) {
  Outcome outcome = runWatched(
      [](int ready) -> int {
        InterruptWatch watch([ready](int) { sayReady(ready); }, 600s, "interrupted\n");
        sayReady(ready);
        for (;;) pause();
      },
      2);
  EXPECT_EQ(outcome.status, 128 + SIGTERM);
  EXPECT_EQ(outcome.error, "interrupted\n");
}

#else
constexpr wchar_t kRoleSwitch[] = L"--interrupt-watch-test";

// How a child process ended, and what it wrote.
struct ChildEnd {
  DWORD status = 0;
  std::string said;
};

// Runs this test program again in the role of `role` (see playRole), with a hidden console of its
// own to send console events to, its standard output and error going to a file.
ChildEnd runAsChild(const std::wstring& role) {
  testing_support::TemporaryFolder folder;
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const std::string saidPath = folder.file("said");
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  const HANDLE said =
      CreateFileW(windows::wideFromUtf8(saidPath).c_str(), GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS, 0, nullptr);
  if (said == INVALID_HANDLE_VALUE) return {~0ul, "no file for the child's output"};
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = said;
  startup.hStdError = said;
  std::wstring line = L"\"" + self + L"\" " + kRoleSwitch + L" " + role;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(self.c_str(), line.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child);
  CloseHandle(said);
  if (!started) return {~0ul, "not started: " + windows::lastErrorText()};
  ChildEnd end;
  if (WaitForSingleObject(child.hProcess, 60000) == WAIT_TIMEOUT) {
    TerminateProcess(child.hProcess, 999);
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  GetExitCodeProcess(child.hProcess, &end.status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  end.said = testing_support::fileContent(saidPath);
  return end;
}

void say(const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written,
            nullptr);
}

void sendConsoleEvent(DWORD event) {
  if (!GenerateConsoleCtrlEvent(event, 0)) say("no console event: " + windows::lastErrorText());
}

// The roles a child plays, each sending itself Ctrl+C (Wine cannot send Ctrl+Break).
[[noreturn]] void playRole(std::wstring_view role) {
  if (role == L"ends-its-own-way") {
    std::atomic<bool> stopped{false};
    InterruptWatch watch([&](int) { stopped = true; }, 60s, "too late\n");
    sendConsoleEvent(CTRL_C_EVENT);
    while (!stopped) Sleep(1);
    ExitProcess(100 + (watch.signal() == SIGINT ? 1 : 0));
  } else if (role == L"deadline") {
    InterruptWatch watch([](int) {}, 50ms, "interrupted\n");
    sendConsoleEvent(CTRL_C_EVENT);
    Sleep(INFINITE);  // held up for good, as by a read from a stalled share
  } else if (role == L"second") {
    InterruptWatch watch([](int) { sendConsoleEvent(CTRL_C_EVENT); }, 600s, "interrupted\n");
    sendConsoleEvent(CTRL_C_EVENT);
    Sleep(INFINITE);
  }
  ExitProcess(0);
}

[[maybe_unused]] const bool kStartedInARole = [] {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv && count == 3 && std::wstring_view(argv[1]) == kRoleSwitch) playRole(argv[2]);
  if (argv) LocalFree(argv);
  return false;
}();

// Ctrl+C and Ctrl+Break come as SIGINT; closing the console, logging off and shutting down as
// SIGTERM.
TEST(InterruptWatch, WatchesEveryConsoleEventThatAsksTheProgramToEnd) {
  std::set<int> watched(InterruptWatch::watchedSignals().begin(),
                        InterruptWatch::watchedSignals().end());
  EXPECT_EQ(watched, (std::set<int>{SIGINT, SIGTERM}));
}

TEST(InterruptWatch, ReactionLetsTheProgramEndItsOwnWay) {
  ChildEnd end = runAsChild(L"ends-its-own-way");
  EXPECT_EQ(end.status, 101u) << end.said;
  EXPECT_EQ(end.said, "");
}

TEST(InterruptWatch, ProgramStillThereAfterTheDeadlineEndsAtOnce) {
  ChildEnd end = runAsChild(L"deadline");
  EXPECT_EQ(end.status, static_cast<DWORD>(128 + SIGINT)) << end.said;
  EXPECT_EQ(end.said, "interrupted\n");
}

TEST(InterruptWatch, SecondSignalEndsTheProgramAtOnce) {
  ChildEnd end = runAsChild(L"second");
  EXPECT_EQ(end.status, static_cast<DWORD>(128 + SIGINT)) << end.said;
  EXPECT_EQ(end.said, "interrupted\n");
}
#endif

}  // namespace
}  // namespace platform
