// A second start of the program while the first runs ends at once and leaves the first running.

#include <chrono>
#include <csignal>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "platform/files.h"
#include "platform/process.h"
#include "test_support.h"
#include "ui/mainwindow/my_ide_app.h"

namespace ui {

namespace {

using namespace std::chrono_literals;

TEST(SecondStart, ExitsAtOnceWhileTheFirstKeepsRunning) {
  testing_support::TemporaryHome home;  // shared by both starts
  std::string error;
  auto first = platform::ChildProcess::start({TARNVOX_APPLICATION}, &error);
  ASSERT_TRUE(first) << error;
  const std::string lock = home.path() + "/" + singleInstanceName();
  for (int round = 0; round < 3000 && !platform::pathExists(lock); ++round) wxMilliSleep(10);
  ASSERT_TRUE(platform::pathExists(lock)) << "the first start never took its lock";

  auto second = platform::ChildProcess::start({TARNVOX_APPLICATION}, &error);
  ASSERT_TRUE(second) << error;
  platform::stopChild(second->id(), 60s);  // kills it only if it is still there after a minute
  const platform::ExitStatus secondEnd = second->wait();
  EXPECT_TRUE(secondEnd.exited) << "the second start was still running";
  EXPECT_EQ(secondEnd.code, 0);

  platform::stopChild(first->id(), 0ms);
  const platform::ExitStatus firstEnd = first->wait();
  EXPECT_FALSE(firstEnd.exited) << "the first start had ended with " << firstEnd.code;
  EXPECT_EQ(firstEnd.signal, SIGKILL);
}

}  // namespace

}  // namespace ui
