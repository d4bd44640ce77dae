// The window program's command line: files named at start, a second start handing its files to
// the running window, --help and --version.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>
#include <wx/utils.h>

#include "conversion_window_fixture.h"
#include "platform/files.h"
#include "platform/instance_handoff.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "program_run.h"
#include "test_support.h"
#include "ui/mainwindow/file_list_batch_view.h"
#include "ui/mainwindow/my_ide_app.h"
#include "ui/mainwindow/second_start.h"

namespace ui {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs the window program to its end while this thread keeps handling the window's events.
cli_testing::ProgramRun runWhilePumping(const std::vector<std::string>& arguments,
                                        const std::string& folder = "") {
  cli_testing::ProgramOptions options;
  options.program = TARNVOX_APPLICATION;
  options.folder = folder;
  auto run = std::async(std::launch::async, [arguments, options] {
    return cli_testing::runProgram(arguments, options);
  });
  pumpUntil([&] { return run.wait_for(0ms) == std::future_status::ready; });
  return run.get();
}

class CommandLineTest : public ConversionWindowTest {
 protected:
  std::string lockPath() const { return platform::joinPath(home.path(), singleInstanceName()); }
  // The lock as the running window holds it.
  platform::InstanceLock::Attempt holdLock() {
    platform::InstanceLock::Attempt lock = platform::InstanceLock::tryAcquire(lockPath());
    EXPECT_EQ(lock.outcome, platform::InstanceLock::Outcome::Acquired) << lock.error;
    return lock;
  }
  std::vector<std::string> rowPaths() {
    std::vector<std::string> paths;
    for (int row = 0; row < fileList()->GetItemCount(); ++row)
      paths.push_back(shownPath(row, kFileNameColumn));
    return paths;
  }
  // A tone and a folder holding another tone and a cover image.
  void makeLibrary() {
    ASSERT_TRUE(testing_support::generateTone(folder.file("single.wav"), 1));
    fs::create_directories(folder.file("album"));
    ASSERT_TRUE(testing_support::generateTone(folder.file("album/track.wav"), 2));
    folder.write("album/cover.jpg", "not a sound");
  }

  // The channel lies in a runtime folder of the test's own, which the second starts inherit.
  testing_support::TemporaryFolder runtime;
  testing_support::ScopedEnvironmentVariable runtimeVariable{"XDG_RUNTIME_DIR", runtime.path()};
};

TEST_F(CommandLineTest, FilesAndFoldersNamedAtStartAreAddedAsADrop) {
  makeLibrary();
  window->Destroy();
  ASSERT_TRUE(pumpUntil([this] { return !window; }));
  window = new CMyIDEDlg(files, session, prompter);
  startMainWindow(*window, {folder.file("single.wav"), folder.file("album")});
  ASSERT_TRUE(pumpUntil([this] { return !probe().adder().busy(); }));
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_EQ(rowPaths(),
            (std::vector<std::string>{folder.file("single.wav"), folder.file("album/track.wav")}));
  EXPECT_EQ(cell(1, kTimeLengthColumn), " 00:00:02");
}

TEST_F(CommandLineTest, ASecondStartHandsItsFilesToTheRunningWindowAndEnds) {
  makeLibrary();
  platform::InstanceLock::Attempt lock = holdLock();
  ASSERT_TRUE(lock.lock);
  std::string error;
  auto receiver = SecondStartReceiver::start(*lock.lock, *window, &error);
  ASSERT_TRUE(receiver) << error;

  // Named relative to the second start's own folder.
  cli_testing::ProgramRun second = runWhilePumping({"single.wav", "album"}, folder.path());
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err, "");
  ASSERT_TRUE(pumpUntil([this] { return fileList()->GetItemCount() == 2; }));
  EXPECT_EQ(rowPaths(),
            (std::vector<std::string>{folder.file("single.wav"), folder.file("album/track.wav")}));

  // During a batch the files are refused as a drop is, and the second start still ends at once.
  session->converting = true;
  second = runWhilePumping({folder.file("single.wav")});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(pumpUntil([this] { return !prompter.messages.empty(); }));
  session->converting = false;
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(appfiles::texts::kBusyConvertingText));
  EXPECT_EQ(fileList()->GetItemCount(), 2);

  // More names than one hand-over holds: refused whole, with the reason.
  second = runWhilePumping(
      std::vector<std::string>(platform::kMostHandoffNames + 1, folder.file("single.wav")));
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("at most 10000 files and folders"), std::string::npos) << second.err;
  EXPECT_TRUE(pumpUntilSettled());
  EXPECT_EQ(fileList()->GetItemCount(), 2);
}

TEST_F(CommandLineTest, ASecondStartThatIsNotAnsweredSaysSoAndFails) {
  makeLibrary();
  platform::InstanceLock::Attempt lock = holdLock();
  ASSERT_TRUE(lock.lock);

  // Nobody listens (a window started by an older version, or one whose socket failed).
  cli_testing::ProgramRun second = runWhilePumping({folder.file("x.wav")});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;
  EXPECT_EQ(second.err.find("display"), std::string::npos) << second.err;

  // The window hangs (nothing handles its events) past the second start's bound: the start says
  // the files were not added, and when the window comes back it does not add them after all.
  std::string error;
  auto receiver = SecondStartReceiver::start(*lock.lock, *window, &error);
  ASSERT_TRUE(receiver) << error;
  cli_testing::ProgramOptions options;
  options.program = TARNVOX_APPLICATION;
  second = cli_testing::runProgram({folder.file("single.wav")}, options);
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("did not answer"), std::string::npos) << second.err;
  EXPECT_NE(second.err.find("not added"), std::string::npos) << second.err;
  // The user starts again: the window, answering in order, adds the files once.
  second = runWhilePumping({folder.file("single.wav")});
  EXPECT_EQ(second.status, 0) << second.err;
  ASSERT_TRUE(pumpUntil([this] { return fileList()->GetItemCount() > 0; }));
  EXPECT_TRUE(pumpUntilSettled());
  EXPECT_EQ(rowPaths(), std::vector<std::string>{folder.file("single.wav")});

  // Once the first has gone, a start runs as the first.
  receiver.reset();
  lock.lock.reset();
  EXPECT_TRUE(handOverOrTakeLock(lockPath(), {}, lock) == std::nullopt);
  EXPECT_EQ(lock.outcome, platform::InstanceLock::Outcome::Acquired);
}

TEST_F(CommandLineTest, AWindowThatCannotListenTellsItsUser) {
  platform::InstanceLock::Attempt lock = holdLock();
  ASSERT_TRUE(lock.lock);
  // Something that is no channel and cannot be replaced by one stands in the channel's place.
  std::string error;
  const std::optional<std::string> channel = platform::handoffChannel(lockPath(), &error);
  ASSERT_TRUE(channel) << error;
  fs::create_directories(fs::path(*channel) / "in the way");

  EXPECT_FALSE(listenForSecondStarts(*lock.lock, *window, prompter));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
  EXPECT_NE(prompter.messages[0].text.find("cannot reach this window"), std::string::npos)
      << prompter.messages[0].text;
  EXPECT_NE(prompter.messages[0].text.find(*channel), std::string::npos)
      << prompter.messages[0].text;
}

TEST(SecondStart, TwoRealStartsTheSecondEndsAtOnceTheFirstRunsOn) {
  testing_support::TemporaryHome home;  // shared by both starts
  testing_support::TemporaryFolder runtime;
  testing_support::ScopedEnvironmentVariable runtimeVariable("XDG_RUNTIME_DIR", runtime.path());
  testing_support::TemporaryFolder folder;
  ASSERT_TRUE(testing_support::generateTone(folder.file("tone.wav"), 1));
  std::string error;
  auto first = platform::ChildProcess::start({TARNVOX_APPLICATION}, &error);
  ASSERT_TRUE(first) << error;
  const std::string lock = platform::joinPath(home.path(), singleInstanceName());
  testing_support::waitFor([&] { return platform::pathExists(lock); });
  ASSERT_TRUE(platform::pathExists(lock)) << "the first start never took its lock";

  cli_testing::ProgramOptions options;
  options.program = TARNVOX_APPLICATION;
  cli_testing::ProgramRun second = cli_testing::runProgram({folder.file("tone.wav")}, options);
  EXPECT_EQ(second.status, 0) << second.err;

  platform::stopChild(first->id(), 0ms);
  const platform::ExitStatus firstEnd = first->wait();
  EXPECT_FALSE(firstEnd.exited) << "the first start had ended with " << firstEnd.code;
  EXPECT_EQ(firstEnd.signal, SIGKILL);
}

TEST(WindowProgram, HelpAndVersionAnswerWithoutADisplayOrAWindow) {
  testing_support::TemporaryHome home;
  cli_testing::ProgramOptions options;
  options.program = TARNVOX_APPLICATION;
  options.environment = {"HOME=" + home.path(), "PATH=/usr/bin:/bin"};  // no DISPLAY
  for (const char* request : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(request);
    cli_testing::ProgramRun run = cli_testing::runProgram({request, "/some/file.wav"}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("tarnvox-audio-converter"), std::string::npos) << run.out;
  }
  EXPECT_FALSE(platform::pathExists(platform::joinPath(home.path(), singleInstanceName())));
}

}  // namespace

}  // namespace ui
