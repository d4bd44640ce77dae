#include "platform/interrupt_watch.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/windows_text.h"
#include "test_support.h"
#include "windows_child_role.h"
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

using testing_support::ChildEnd;

ChildEnd runAsChild(const std::wstring& role) {
  return testing_support::runThisProgramAs(kRoleSwitch, role);
}

void say(const std::string& text) {
  testing_support::sayOnStandardError(text);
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
