#include "platform/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(ChildProcess, TakesWorkOnItsInputPipeAndAGoneChildNeverRaisesSigpipe) {
  std::string error;
  auto child = ChildProcess::start({"cat"}, &error, {.inputPipe = true});
  ASSERT_TRUE(child) << error;
  EXPECT_TRUE(child->writeInput("first job\n"));
  EXPECT_TRUE(child->writeInput("second job\n"));
  child->closeInput();
  EXPECT_EQ(readAll(*child), "first job\nsecond job\n");
  EXPECT_TRUE(child->wait().succeeded());

  // More than a pipe holds, to a child that never reads and has ended: refused, and this test
  // program is still here.
  auto gone = ChildProcess::start({"true"}, &error, {.inputPipe = true});
  ASSERT_TRUE(gone) << error;
  gone->wait();
  EXPECT_FALSE(gone->writeInput(std::string(1 << 20, 'x')));
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(ChildProcess, AChildOfTheWholeProgramOutlivesTheThreadThatStartedIt) {
  std::unique_ptr<ChildProcess> child;
  std::string error;
  std::thread([&] {
    child = ChildProcess::start({"cat"}, &error, {.inputPipe = true, .livesWithProgram = true});
  }).join();
  ASSERT_TRUE(child) << error;
  EXPECT_TRUE(child->writeInput("still here\n"));
  child->closeInput();
  EXPECT_EQ(readAll(*child), "still here\n");
  EXPECT_TRUE(child->wait().succeeded());
}

TEST(ChildProcess, MissingProgramGivesReasonAndNoChild) {
  std::string error;
  EXPECT_EQ(ChildProcess::start({"/nonexistent/ffmpeg", "-i", "x"}, &error), nullptr);
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_EQ(ChildProcess::start({"tarnvox-no-such-program"}, &error), nullptr);
  EXPECT_EQ(error, "tarnvox-no-such-program: No such file or directory");
  testing_support::TemporaryFolder folder;
  EXPECT_EQ(ChildProcess::start({folder.write("not-a-program", "text")}, &error), nullptr);
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
}

// Stopping signals through a pidfd where the system has them, else the child's process id.
class StopChild : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { simulateMissingPidfdForTesting(GetParam()); }
  void TearDown() override { simulateMissingPidfdForTesting(false); }
};

TEST_P(StopChild, KillsAChildThatWouldRunOnAndLeavesOthersAlone) {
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

TEST_P(StopChild, LeavesAChildThatEndsWithinTheGraceTime) {
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "--echo", "quick"}, &error);
  ASSERT_TRUE(child) << error;
  // Its output ends as it exits; it is not collected yet, so its id is still ours to stop. The
  // generous grace only bounds the wait for the exit to be complete.
  EXPECT_EQ(readAll(*child), "<quick>\n");
  stopChild(child->id(), std::chrono::seconds(30));
  EXPECT_TRUE(child->wait().succeeded());
}

INSTANTIATE_TEST_SUITE_P(PidfdOrProcessId, StopChild, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "WithoutPidfd" : "WithPidfd";
                         });

// The encoder's id as the stand-in writes it, read by the process that started it.
TEST(ChildProcess, DiesWithTheProgramThatStartedIt) {
  testing_support::TemporaryFolder folder;
  std::string input = folder.write("in.fake", "duration=1\nsteps=1\ninterval_ms=1\nhang=1\n");
  // Orphans come to this process, so that the test can wait for the encoder's end.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int ids[2];
  ASSERT_EQ(pipe(ids), 0);
  pid_t starter = fork();
  if (starter == 0) {
    // The program that starts an encoder and is then killed outright.
    std::string error;
    auto child =
        ChildProcess::start({fakeEncoder(), "-y", "-i", input, folder.file("out")}, &error);
    ProcessId id = child ? child->id() : 0;
    (void)!write(ids[1], &id, sizeof id);
    pause();
    _exit(0);
  }
  close(ids[1]);
  ProcessId encoder = 0;
  ASSERT_EQ(read(ids[0], &encoder, sizeof encoder), static_cast<ssize_t>(sizeof encoder));
  close(ids[0]);
  ASSERT_NE(encoder, 0u);
  kill(starter, SIGKILL);
  int status = 0;
  EXPECT_EQ(waitpid(starter, &status, 0), starter);
  // Without the death signal the encoder would hang on for good.
  const pid_t encoderId = static_cast<pid_t>(encoder);
  int encoderStatus = 0;
  const bool ended = testing_support::waitFor(
      [&] { return waitpid(encoderId, &encoderStatus, WNOHANG) == encoderId; });
  if (!ended) {
    kill(encoderId, SIGKILL);
    waitpid(encoderId, &status, 0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(ended) << "the encoder outlived the program that started it";
  // Killed by the death signal, or, when the starter was gone before the encoder could ask for
  // that signal, ended by itself before it ran: either way it did not outlive the program.
  const bool killed = WIFSIGNALED(encoderStatus) && WTERMSIG(encoderStatus) == SIGKILL;
  const bool endedBeforeRunning = WIFEXITED(encoderStatus) && WEXITSTATUS(encoderStatus) == 127;
  EXPECT_TRUE(killed || endedBeforeRunning) << "wait status " << encoderStatus;
}

TEST(FindProgram, LooksBareNamesUpOnThePath) {
  EXPECT_EQ(findProgram(fakeEncoder()), fakeEncoder());
  EXPECT_EQ(findProgram("/nonexistent/ffmpeg"), std::nullopt);
  EXPECT_EQ(findProgram("tarnvox-no-such-program"), std::nullopt);
  std::optional<std::string> shell = findProgram("sh");
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->ends_with("/sh")) << *shell;
}

TEST(ProcessIsRunning, TellsLiveProcessesFromEndedOnes) {
  EXPECT_TRUE(processIsRunning(currentProcessId()));
  EXPECT_FALSE(processIsRunning(0));
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "--echo", "x"}, &error);
  ASSERT_TRUE(child) << error;
  ProcessId id = child->id();
  readAll(*child);
  child->wait();
  EXPECT_FALSE(processIsRunning(id));
}

TEST(ChildProcess, RunsBelowThePriorityOfTheProgramThatStartedIt) {
  std::string error;
  auto child = ChildProcess::start({"nice"}, &error);  // prints the niceness it runs at
  ASSERT_TRUE(child) << error;
  const int ours = getpriority(PRIO_PROCESS, 0);
  EXPECT_EQ(readAll(*child), std::to_string(std::min(ours + 10, 19)) + "\n");
  EXPECT_TRUE(child->wait().succeeded());
}

}  // namespace
}  // namespace platform
