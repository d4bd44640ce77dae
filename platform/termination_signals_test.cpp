#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>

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

// Runs `body` in a child process and returns how it ended.
int endOfChild(void (*body)()) {
  pid_t child = fork();
  if (child == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(TerminationSignals, AProgramThatDoesNotEndIsEndedWithTheSignalsStatus) {
  // A second signal while the first is being handled.
  int status = endOfChild([] {
    TerminationSignals signals([](int) { raise(SIGHUP); }, 60s);
    raise(SIGTERM);
    for (;;) pause();
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);

  // The reaction has returned, but nothing ends the program.
  status = endOfChild([] {
    TerminationSignals signals([](int) {}, 50ms);
    raise(SIGHUP);
    for (;;) pause();
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

TEST(TerminationSignals, ASignalIgnoredAtStartStaysIgnored) {
  int status = endOfChild([] {
    signal(SIGHUP, SIG_IGN);
    TerminationSignals signals([](int) { _exit(3); }, 60s);
    raise(SIGHUP);
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    _exit(now.sa_handler == SIG_IGN ? 0 : 4);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace platform
