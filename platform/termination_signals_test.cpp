#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <string>

namespace platform {
namespace {

using namespace std::chrono_literals;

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

}  // namespace
}  // namespace platform
