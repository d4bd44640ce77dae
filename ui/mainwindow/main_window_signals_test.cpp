// SIGTERM, SIGHUP and SIGINT to a running window during a batch: every encoder is stopped, no
// partial output is left and the program ends, a dialog that was open included. The window runs
// in a process of its own: this test binary started again for the one test that plays it, or the
// window program with a dialog open.

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/textctrl.h>

#include "conversion_window_fixture.h"
#include "platform/files.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "program_run.h"
#include "stand_in_encoder_on_path.h"
#include "ui/mainwindow/my_ide_app.h"
#include "ui/mainwindow/signalled_close.h"

namespace ui {
namespace {

using testing_support::processesMentioning;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Names the folder the signalled window works in; set only in the process that plays it.
constexpr const char* kWindowFolderVariable = "TARNVOX_SIGNALLED_WINDOW_FOLDER";
constexpr const char* kInputName = "held by signal test.wav";
constexpr const char* kRunningMarker = "encoder running";

class SignalledWindowTest : public ConversionWindowTest {};

// The window's side: a held conversion, then the event loop until a signal has closed it.
TEST_F(SignalledWindowTest, PlaysTheWindowHoldingAConversion) {
  const char* workFolder = std::getenv(kWindowFolderVariable);
  if (!workFolder) GTEST_SKIP() << "run by SignalledWindow tests in a process of its own";
  const std::string work = workFolder;
  testing_support::StandInEncoderOnPath encoder;
  SignalledClose signalled(*window, [] {});
  addFiles({platform::joinPath(work, kInputName)});
  formatList()->SetStringSelection("MP3 CD Quality(128 Kbps)");
  outputField()->ChangeValue(wxString::FromUTF8(work + "/out"));
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([this] { return !probe().conversion().batch().runningRows().empty(); }));
  std::ofstream(platform::joinPath(work, kRunningMarker)) << "yes\n";
  ASSERT_TRUE(pumpUntil([this] { return !window; })) << "no signal closed the window";
  EXPECT_NE(signalled.signal(), 0);
}

TEST(SignalledWindow, EndsWithNoEncoderAndNoPartialOutputLeft) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    testing_support::TemporaryFolder work;
    ASSERT_TRUE(testing_support::writeStandInInput(work.file(kInputName),
                                                   "duration=100\nsteps=1\nreach=10\nhang=1\n"));
    fs::create_directories(work.file("out"));
    testing_support::ScopedEnvironmentVariable playing(kWindowFolderVariable, work.path());
    std::string error;
    auto window = platform::ChildProcess::start(
        {platform::executablePath(), "--gtest_filter=SignalledWindowTest.*"}, &error);
    ASSERT_TRUE(window) << error;
    const bool running =
        testing_support::waitFor([&] { return fs::exists(work.file(kRunningMarker)); });
    if (!running) platform::stopChild(window->id(), 0ms);
    ASSERT_TRUE(running) << "the window never started its encoder";
    EXPECT_EQ(processesMentioning(kInputName), 1);

    ASSERT_EQ(kill(static_cast<pid_t>(window->id()), signal), 0);
    const platform::ExitStatus end = window->wait();
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.code, 0) << "the window's side failed";
    EXPECT_TRUE(testing_support::waitFor([] { return processesMentioning(kInputName) == 0; }))
        << "an encoder outlived the window";
    EXPECT_TRUE(fs::is_empty(work.file("out"))) << "a partial output was left";
  }
}

// A signal while a dialog waits for its answer: the dialog is ended, not destroyed beneath its
// loop, and the program ends as it does without one, giving the next start its lock.
class SignalWithDialogOpen : public testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(SignalWithDialogOpen, EndsTheDialogThenClosesAsWithoutOne) {
  const auto [dialog, signal] = GetParam();
  testing_support::TemporaryHome home;
  testing_support::TemporaryFolder work;
  testing_support::StandInEncoderOnPath encoder;
  const std::string input = work.file(kInputName);
  ASSERT_TRUE(testing_support::writeStandInInput(input, heldAt(10)));
  fs::create_directories(work.file("out"));
  testing_support::ScopedEnvironmentVariable opening("TARNVOX_OPEN_DIALOG", dialog);
  testing_support::ScopedEnvironmentVariable working("TARNVOX_WORK_FOLDER", work.path());
  cli_testing::ProgramOptions options;
  options.program = TARNVOX_WINDOW_WITH_DIALOG;
  cli_testing::RunningProgram window({input}, options);
  const bool open = testing_support::waitFor([&] { return fs::exists(work.file("dialog open")); });
  if (!open) kill(window.pid(), SIGKILL);
  ASSERT_TRUE(open) << "the dialog never opened: " << window.finish().err;
  EXPECT_EQ(processesMentioning(input), 2) << "the window program and its encoder";

  ASSERT_EQ(kill(window.pid(), signal), 0);
  const cli_testing::ProgramRun end = window.finish();
  EXPECT_EQ(end.status, 128 + signal) << end.err;
  // What the allocator says of a window freed twice, what the program says when the close hung
  // until it was ended, and a toolkit assertion.
  for (const char* sign :
       {"free()", "corrupted", "double free", "Aborted", "did not close", "assertion"}) {
    EXPECT_EQ(end.err.find(sign), std::string::npos) << end.err;
  }
  EXPECT_TRUE(testing_support::waitFor([&] { return processesMentioning(input) == 0; }))
      << "an encoder outlived the window";
  EXPECT_TRUE(fs::is_empty(work.file("out"))) << "a partial output was left";
  const std::string lock = platform::joinPath(home.path(), singleInstanceName());
  EXPECT_EQ(platform::InstanceLock::tryAcquire(lock).outcome,
            platform::InstanceLock::Outcome::Acquired);
}

INSTANTIATE_TEST_SUITE_P(EveryDialogAndSignal, SignalWithDialogOpen,
                         testing::Combine(testing::Values("AboutBox", "MessageBox", "StopQuestion"),
                                          testing::Values(SIGTERM, SIGHUP, SIGINT)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  sigabbrev_np(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace ui
