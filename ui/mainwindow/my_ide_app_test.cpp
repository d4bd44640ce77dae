// The application object: its single-instance lock and what becomes of toolkit assertions.

#include <csignal>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "test_support.h"
#include "ui/mainwindow/my_ide_app.h"

namespace {

using namespace std::chrono_literals;
using ui::logAssertFailure;
using ui::singleInstanceName;

// True once a running program holds the lock, within a minute.
bool lockTakenWithin(const std::string& lock) {
  return testing_support::waitFor([&] {
    return platform::InstanceLock::tryAcquire(lock).outcome ==
           platform::InstanceLock::Outcome::HeldByAnother;
  });
}

TEST(SingleInstance, StaleLockFileNeverKeepsTheWindowFromStarting) {
  testing_support::TemporaryHome home;
  const std::string lock = platform::joinPath(home.path(), singleInstanceName());
  // Left by a crash, naming a process id that now belongs to another program.
  FILE* stale = std::fopen(lock.c_str(), "w");
  ASSERT_NE(stale, nullptr);
  std::fputs("1\n", stale);
  std::fclose(stale);

  std::string error;
  auto first = platform::ChildProcess::start({TARNVOX_APPLICATION}, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(lockTakenWithin(lock)) << "the window never started";
  // Killed outright, it leaves the lock file, but not the lock.
  platform::stopChild(first->id(), 0ms);
  EXPECT_EQ(first->wait().signal, SIGKILL);

  auto second = platform::ChildProcess::start({TARNVOX_APPLICATION}, &error);
  ASSERT_TRUE(second) << error;
  EXPECT_TRUE(lockTakenWithin(lock)) << "the window never started after a crash";
  platform::stopChild(second->id(), 0ms);
  EXPECT_EQ(second->wait().signal, SIGKILL);
}

TEST(AssertHandler, WritesTheAssertionToStandardErrorInsteadOfADialog) {
  wxAssertHandler_t previous = wxSetAssertHandler(&logAssertFailure);
  testing::internal::CaptureStderr();
  wxFAIL_MSG("an empty menu label");
  std::string written = testing::internal::GetCapturedStderr();
  wxSetAssertHandler(previous);
  EXPECT_NE(written.find("an empty menu label"), std::string::npos) << written;
  EXPECT_NE(written.find("my_ide_app_test.cpp"), std::string::npos) << written;
}

}  // namespace
