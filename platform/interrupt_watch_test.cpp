#include "platform/interrupt_watch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
}  // namespace platform
