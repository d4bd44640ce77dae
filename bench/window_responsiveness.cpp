// How long the window's thread is ever kept from its events while a batch converts: a 10 ms timer
// ticks on the window's thread, and the longest gap between two ticks is what a user would feel
// as the window hanging. Run by bench/window-responsiveness under Xvfb.
//
//   window_responsiveness OUTPUT_FOLDER INPUT_FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "appfiles/application_files.h"
#include "headless_app.h"
#include "main_window_probe.h"
#include "scripted_prompter.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// The exit status tells only whether the run took place: 2 for wrong arguments, 1 when the toolkit
// does not start, otherwise 0. The gaps are printed but not judged, so a run above the goal still
// ends with 0.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER INPUT_FILE...\n", argv[0]);
    return 2;
  }
  const auto toolkit = testing_support::HeadlessApp::start(argc, argv);
  if (!toolkit) return 1;
  {
    appfiles::ApplicationFiles files;
    auto session = std::make_shared<core::ConversionSession>();
    ui::ScriptedPrompter prompter;
    prompter.fileChoices.push_back(std::vector<std::string>(argv + 2, argv + argc));
    auto* window = new ui::CMyIDEDlg(files, session, prompter);
    window->OnInitDialog();
    window->Show();
    wxYield();
    // The paths come from the choice queued in the prompter above. The loop below handles events
    // until the adder is idle, so the work of adding files falls outside the measured gaps.
    window->addFiles();
    while (ui::MainWindowProbe(*window).adder().busy()) wxYield();
    static_cast<wxComboBox*>(window->FindWindow(ui::IDC_FORMAT_LIST))
        ->SetStringSelection("MP3 CD Quality(128 Kbps)");
    static_cast<wxTextCtrl*>(window->FindWindow(ui::IDC_OUTPUT_FOLDER))
        ->ChangeValue(wxString::FromUTF8(argv[1]));

    std::vector<double> gaps;
    Clock::time_point last = Clock::now();
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      Clock::time_point now = Clock::now();
      gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      // The end of the batch is noticed only on a tick, so `seconds` can run past it by up to one
      // gap.
      if (!session->converting) wxTheApp->ExitMainLoop();
    });
    Clock::time_point started = Clock::now();
    window->toggleConversion();
    // Restarting `last` here keeps the time spent inside toggleConversion out of the first gap,
    // though it still counts in `seconds`.
    last = Clock::now();
    ticker.Start(10);
    wxTheApp->OnRun();
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::sort(gaps.begin(), gaps.end());
    double longest = gaps.empty() ? 0 : gaps.back();
    // Integer arithmetic keeps the index inside the sorted list: 250 gaps give 247, and a single
    // gap gives 0.
    double p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    std::printf("batch of %d files: %.1f s, %zu ticks of the window's thread\n", argc - 2, seconds,
                gaps.size());
    std::printf("longest gap: %.1f ms, 99th percentile: %.1f ms (goal: never above 100 ms)\n",
                longest, p99);
    window->Destroy();
    wxYield();
  }
  return 0;
}
