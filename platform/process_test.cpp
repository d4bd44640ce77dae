#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

#include "test_support.h"

namespace platform {
namespace {

using testing_support::fakeEncoder;

std::string readAll(ChildProcess& child, std::size_t chunkSize = 4096) {
  std::string output;
  std::string buffer(chunkSize, '\0');
  while (std::size_t count = child.read(buffer.data(), buffer.size()))
    output.append(buffer, 0, count);
  return output;
}

TEST(ChildProcess, PassesEachArgumentWholeWithoutAShell) {
  std::string error;
  auto child = ChildProcess::start(
      {fakeEncoder(), "--echo", R"(a" -f null "b.wav)", "-x.wav", "two words", "$HOME", "é;|*"},
      &error);
  ASSERT_TRUE(child) << error;
  EXPECT_EQ(readAll(*child), "<a\" -f null \"b.wav>\n<-x.wav>\n<two words>\n<$HOME>\n<é;|*>\n");
  EXPECT_TRUE(child->wait().succeeded());
}

TEST(ChildProcess, MergesStandardErrorAndReportsExitStatus) {
  testing_support::TemporaryFolder folder;
  std::string input =
      folder.write("in.fake", "duration=1\nsteps=2\ninterval_ms=1\nexit=3\nreason=broken\n");
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "-y", "-i", input, folder.file("out")}, &error);
  ASSERT_TRUE(child) << error;
  std::string output = readAll(*child, 7);  // small reads still deliver everything, in order
  EXPECT_NE(output.find("Duration: 00:00:01.00"), std::string::npos);  // written to stderr
  EXPECT_NE(output.find("time=00:00:01.00 bitrate="), std::string::npos);
  EXPECT_NE(output.find("broken\nConversion failed!"), std::string::npos);
  ExitStatus status = child->wait();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 3);
  EXPECT_FALSE(status.succeeded());
}

TEST(ChildProcess, MissingProgramGivesReasonAndNoChild) {
  std::string error;
  EXPECT_EQ(ChildProcess::start({"/nonexistent/ffmpeg", "-i", "x"}, &error), nullptr);
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_EQ(ChildProcess::start({"tarnvox-no-such-program"}, &error), nullptr);
}

TEST(StopChild, KillsAChildThatWouldRunOnAndLeavesOthersAlone) {
  testing_support::TemporaryFolder folder;
  std::string input = folder.write("in.fake", "duration=1\nsteps=1\ninterval_ms=1\nhang=1\n");
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "-y", "-i", input, folder.file("out")}, &error);
  ASSERT_TRUE(child) << error;
  stopChild(0, std::chrono::milliseconds(50));  // no process: nothing happens
  stopChild(static_cast<ProcessId>(getpid()), std::chrono::milliseconds(50));  // not our child
  stopChild(child->id(), std::chrono::milliseconds(50));
  readAll(*child);  // the pipe closes once the child is gone
  ExitStatus status = child->wait();
  EXPECT_FALSE(status.exited);
  EXPECT_EQ(status.signal, SIGKILL);
  // Once collected, its id is no longer ours to stop.
  stopChild(child->id(), std::chrono::milliseconds(50));
}

TEST(StopChild, LeavesAChildThatEndsWithinTheGraceTime) {
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "--echo", "quick"}, &error);
  ASSERT_TRUE(child) << error;
  // Its output ends as it exits; it is not collected yet, so its id is still ours to stop. The
  // generous grace only bounds the wait for the exit to be complete.
  EXPECT_EQ(readAll(*child), "<quick>\n");
  stopChild(child->id(), std::chrono::seconds(30));
  EXPECT_TRUE(child->wait().succeeded());
}

}  // namespace
}  // namespace platform
