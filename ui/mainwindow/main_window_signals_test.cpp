// SIGTERM and SIGHUP to a running window during a batch: every encoder is stopped, no partial
// output is left and the program ends. The window runs in a process of its own, this test binary
// started again for the one test that plays it.

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <wx/textctrl.h>

#include "conversion_window_fixture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "stand_in_encoder_on_path.h"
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
  SignalledClose signalled(*window);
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

}  // namespace
}  // namespace ui
