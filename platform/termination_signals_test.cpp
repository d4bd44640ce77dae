#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <csignal>
#include <set>

#include "platform/windows_text.h"
#include "test_support.h"
#include "windows_child_role.h"
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

using namespace std::chrono_literals;

#ifndef _WIN32  // signals, fork() and raise(): the Windows counterparts send console events
TEST(TerminationSignals, EachSignalReachesTheReactionOffTheSignalledThread) {
  for (int signal : TerminationSignals::caughtSignals()) {
    SCOPED_TRACE(strsignal(signal));
    std::promise<std::pair<int, std::thread::id>> reacted;
    {
      TerminationSignals signals(
          [&](int taken) {
            reacted.set_value({taken, std::this_thread::get_id()});
          },
          60s);
      ASSERT_EQ(raise(signal), 0);
      auto answer = reacted.get_future();
      ASSERT_EQ(answer.wait_for(60s), std::future_status::ready);
      auto [taken, thread] = answer.get();
      EXPECT_EQ(taken, signal);
      EXPECT_NE(thread, std::this_thread::get_id());
    }
    // The earlier handler is back.
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

// How a child process ended, and what it wrote to standard error.
struct ChildEnd {
  int status = 0;
  std::string said;
};

// Runs `body` in a child process.
ChildEnd endOfChild(void (*body)()) {
  int errorPipe[2];
  if (pipe(errorPipe) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    dup2(errorPipe[1], STDERR_FILENO);
    body();
    _exit(0);
  }
  close(errorPipe[1]);
  ChildEnd end;
  char buffer[256];
  for (ssize_t got; (got = read(errorPipe[0], buffer, sizeof buffer)) > 0;)
    end.said.append(buffer, static_cast<size_t>(got));
  close(errorPipe[0]);
  waitpid(child, &end.status, 0);
  return end;
}

TEST(TerminationSignals, AProgramThatDoesNotEndIsEndedWithTheSignalsStatus) {
  // A second signal while the first is being handled: the user insists, nothing to explain.
  ChildEnd end = endOfChild([] {
    TerminationSignals signals([](int) { raise(SIGHUP); }, 60s, "not ended in time\n");
    raise(SIGTERM);
    for (;;) pause();
  });
  ASSERT_TRUE(WIFEXITED(end.status));
  EXPECT_EQ(WEXITSTATUS(end.status), 128 + SIGTERM);
  EXPECT_EQ(end.said, "");

  // The reaction has returned, but nothing ends the program: it says why it ends.
  end = endOfChild([] {
    TerminationSignals signals([](int) {}, 50ms, "not ended in time\n");
    raise(SIGHUP);
    for (;;) pause();
  });
  ASSERT_TRUE(WIFEXITED(end.status));
  EXPECT_EQ(WEXITSTATUS(end.status), 128 + SIGHUP);
  EXPECT_EQ(end.said, "not ended in time\n");
}

TEST(TerminationSignals, ASignalIgnoredAtStartStaysIgnored) {
  ChildEnd end = endOfChild([] {
    signal(SIGHUP, SIG_IGN);
    TerminationSignals signals([](int) { _exit(3); }, 60s);
    raise(SIGHUP);
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    _exit(now.sa_handler == SIG_IGN ? 0 : 4);
  });
  ASSERT_TRUE(WIFEXITED(end.status));
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
}

#else
constexpr wchar_t kRoleSwitch[] = L"--termination-signals-test";

using testing_support::ChildEnd;

ChildEnd runAsChild(const std::wstring& role) {
  return testing_support::runThisProgramAs(kRoleSwitch, role);
}

void say(const std::string& text) {
  testing_support::sayOnStandardError(text);
}

bool runsUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

void sendConsoleEvent(DWORD event) {
  if (!GenerateConsoleCtrlEvent(event, 0)) say("no console event: " + windows::lastErrorText());
}

// The roles a child plays, each sending itself console events.
[[noreturn]] void playRole(std::wstring_view role) {
  if (role == L"each") {
    for (DWORD event : {CTRL_C_EVENT, CTRL_BREAK_EVENT}) {
      std::promise<std::pair<int, std::thread::id>> reacted;
      TerminationSignals signals(
          [&](int taken) {
            reacted.set_value({taken, std::this_thread::get_id()});
          },
          60s);
      if (!GenerateConsoleCtrlEvent(event, 0)) {
        say("unsendable\n");
        continue;
      }
      auto answer = reacted.get_future();
      if (answer.wait_for(60s) != std::future_status::ready) ExitProcess(3);
      auto [taken, thread] = answer.get();
      say(std::to_string(taken) + (thread == std::this_thread::get_id() ? " here\n" : " apart\n"));
    }
  } else if (role == L"second") {
    // A second event while the first is being handled: the user insists, nothing to explain.
    TerminationSignals signals([](int) { sendConsoleEvent(CTRL_C_EVENT); }, 60s,
                               "not ended in time\n");
    sendConsoleEvent(CTRL_C_EVENT);
    Sleep(INFINITE);
  } else if (role == L"deadline") {
    // The reaction has returned, but nothing ends the program: it says why it ends.
    TerminationSignals signals([](int) {}, 50ms, "not ended in time\n");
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

// Ctrl+C and Ctrl+Break come as SIGINT; closing the console, logging off and shutting down come as
// SIGTERM, which no program can send (closing a console needs a person).
TEST(TerminationSignals, EachConsoleEventReachesTheReactionOffTheWaitingThread) {
  const std::set<int> caught(TerminationSignals::caughtSignals().begin(),
                             TerminationSignals::caughtSignals().end());
  EXPECT_EQ(caught, (std::set<int>{SIGINT, SIGTERM}));
  ChildEnd end = runAsChild(L"each");
  EXPECT_EQ(end.status, 0u) << end.said;
  const std::string reached = std::to_string(SIGINT) + " apart\n";
  // Wine cannot send Ctrl+Break to a console (GenerateConsoleCtrlEvent fails): Ctrl+C only there.
  if (runsUnderWine() && end.said == reached + "unsendable\n") return;
  EXPECT_EQ(end.said, reached + reached);
}

TEST(TerminationSignals, AProgramThatDoesNotEndIsEndedWithTheSignalsStatus) {
  ChildEnd end = runAsChild(L"second");
  EXPECT_EQ(end.status, static_cast<DWORD>(128 + SIGINT)) << end.said;
  EXPECT_EQ(end.said, "");

  end = runAsChild(L"deadline");
  EXPECT_EQ(end.status, static_cast<DWORD>(128 + SIGINT)) << end.said;
  EXPECT_EQ(end.said, "not ended in time\n");
}
#endif

}  // namespace
}  // namespace platform
