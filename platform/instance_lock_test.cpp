#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <csignal>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/process.h"
#include "platform/windows_text.h"
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "test_support.h"

namespace platform {
namespace {

using Outcome = InstanceLock::Outcome;

#ifdef _WIN32
// Windows has no fork(): the test program itself, started again with this switch and a lock
// file's path, takes that lock, says so and waits to be killed, before any test runs.
constexpr wchar_t kHolderSwitch[] = L"--instance-lock-test-holder";

[[maybe_unused]] const bool kStartedAsHolder = [] {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv && count == 3 && std::wstring_view(argv[1]) == kHolderSwitch) {
    InstanceLock::Attempt attempt = InstanceLock::tryAcquire(windows::utf8FromWide(argv[2]));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), attempt.lock ? "x" : "-", 1, &written, nullptr);
    Sleep(INFINITE);
  }
  if (argv) LocalFree(argv);
  return false;
}();
#endif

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

#ifdef _WIN32
TEST(InstanceLock, ReleasedWhenItsHolderIsKilled) {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.file(".lock");
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  std::string error;
  auto holder = ChildProcess::start(
      {windows::utf8FromWide(self), windows::utf8FromWide(kHolderSwitch), path}, &error);
  ASSERT_TRUE(holder) << error;
  char taken = 0;
  ASSERT_EQ(holder->read(&taken, 1), 1u);
  ASSERT_EQ(taken, 'x');
  EXPECT_EQ(InstanceLock::tryAcquire(path).outcome, Outcome::HeldByAnother);
  stopChild(holder->id(), std::chrono::milliseconds(0));  // TerminateProcess
  holder->wait();
  // The system drops the lock as it tears the process down, which may finish a moment after the
  // process is signalled as ended.
  EXPECT_TRUE(testing_support::waitFor(
      [&] { return InstanceLock::tryAcquire(path).outcome == Outcome::Acquired; }));
}
#else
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
#endif

TEST(InstanceLock, UnavailableWhereNoFileCanBeMade) {
  testing_support::TemporaryFolder folder;
  InstanceLock::Attempt attempt = InstanceLock::tryAcquire(folder.file("missing/.lock"));
  EXPECT_EQ(attempt.outcome, Outcome::Unavailable);
#ifdef _WIN32
  EXPECT_NE(attempt.error.find(windows::errorText(ERROR_PATH_NOT_FOUND)), std::string::npos)
      << attempt.error;
#else  // the reason in Linux's words, and a FIFO, which Windows files cannot be
  EXPECT_NE(attempt.error.find("No such file or directory"), std::string::npos) << attempt.error;
  // A FIFO at the lock's place neither blocks the start nor is waited on.
  std::string fifo = folder.file(".fifo-lock");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(InstanceLock::tryAcquire(fifo).outcome, Outcome::HeldByAnother);
#endif
}

}  // namespace
}  // namespace platform
