#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "test_support.h"

namespace platform {
namespace {

using Outcome = InstanceLock::Outcome;

TEST(InstanceLock, OneHolderAtATimeWhateverTheFileSays) {
  testing_support::TemporaryFolder folder;
  // A lock file left by a crash, naming a process that is now someone else's.
  std::string path = folder.write(".lock", "1\n");
  InstanceLock::Attempt first = InstanceLock::tryAcquire(path);
  ASSERT_EQ(first.outcome, Outcome::Acquired) << first.error;
  EXPECT_EQ(InstanceLock::tryAcquire(path).outcome, Outcome::HeldByAnother);
  first.lock.reset();
  EXPECT_EQ(InstanceLock::tryAcquire(path).outcome, Outcome::Acquired);
}

TEST(InstanceLock, ReleasedWhenItsHolderIsKilled) {
  testing_support::TemporaryFolder folder;
  std::string path = folder.file(".lock");
  int taken[2];
  ASSERT_EQ(pipe(taken), 0);
  pid_t holder = fork();
  if (holder == 0) {
    InstanceLock::Attempt attempt = InstanceLock::tryAcquire(path);
    (void)!write(taken[1], "x", 1);
    for (;;) pause();
  }
  close(taken[1]);
  char byte;
  ASSERT_EQ(read(taken[0], &byte, 1), 1);
  close(taken[0]);
  EXPECT_EQ(InstanceLock::tryAcquire(path).outcome, Outcome::HeldByAnother);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(InstanceLock::tryAcquire(path).outcome, Outcome::Acquired);
}

TEST(InstanceLock, UnavailableWhereNoFileCanBeMade) {
  testing_support::TemporaryFolder folder;
  InstanceLock::Attempt attempt = InstanceLock::tryAcquire(folder.file("missing/.lock"));
  EXPECT_EQ(attempt.outcome, Outcome::Unavailable);
  EXPECT_NE(attempt.error.find("No such file or directory"), std::string::npos) << attempt.error;
  // A FIFO at the lock's place neither blocks the start nor is waited on.
  std::string fifo = folder.file(".fifo-lock");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(InstanceLock::tryAcquire(fifo).outcome, Outcome::HeldByAnother);
}

}  // namespace
}  // namespace platform
