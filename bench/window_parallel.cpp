// The window's batch with Active > Files at Once = 2: how long the batch takes and how long the
// window's thread is ever kept from its events meanwhile (a 10 ms timer ticks on the window's
// thread; the longest gap between two ticks is what a user would feel as the window hanging).
// Run by bench/window-parallel under Xvfb, which compares the time with plain ffmpeg runs.
//
//   window_parallel OUTPUT_FOLDER INPUT_FILE...
// Prints "batch_seconds S", "longest_block_ms M" and "p99_block_ms P" (the 99th percentile).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "appfiles/application_files.h"
#include "headless_app.h"
#include "main_window_probe.h"
#include "scripted_prompter.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/file_list_batch_view.h"
#include "ui/mainwindow/files_at_once_menu.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER INPUT_FILE...\n", argv[0]);
    return 2;
  }
  const auto toolkit = testing_support::HeadlessApp::start(argc, argv);
  if (!toolkit) return 1;
  int status = 0;
  {
    appfiles::ApplicationFiles files;
    auto session = std::make_shared<core::ConversionSession>();
    ui::ScriptedPrompter prompter;
    prompter.fileChoices.push_back(std::vector<std::string>(argv + 2, argv + argc));
    auto* window = new ui::CMyIDEDlg(files, session, prompter);
    window->OnInitDialog();
    window->Show();
    wxYield();
    // Active > Files at Once > 2, as the user chooses it.
    wxCommandEvent choose(wxEVT_MENU, ui::menuItemId(ui::ID_FILES_AT_ONCE_2));
    choose.SetEventObject(window);
    window->GetMenuBar()->Check(ui::menuItemId(ui::ID_FILES_AT_ONCE_2), true);
    window->ProcessWindowEvent(choose);
    window->addFiles();
    static_cast<wxComboBox*>(window->FindWindow(ui::IDC_FORMAT_LIST))
        ->SetStringSelection("MP3 CD Quality(128 Kbps)");
    static_cast<wxTextCtrl*>(window->FindWindow(ui::IDC_OUTPUT_FOLDER))
        ->ChangeValue(wxString::FromUTF8(argv[1]));
    // The files were added before the user presses Convert: their probes have answered and the
    // window has been drawn, so that what is timed is the batch alone.
    while (ui::MainWindowProbe(*window).adder().busy()) wxYield();
    for (int round = 0; round < 20; ++round) {
      wxYield();
      wxTheApp->ProcessIdle();
      wxMilliSleep(10);
    }

    std::vector<double> gaps;
    Clock::time_point last = Clock::now();
    Clock::time_point ended;
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      Clock::time_point now = Clock::now();
      gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      if (!session->converting) {
        ended = now;
        wxTheApp->ExitMainLoop();
      }
    });
    Clock::time_point started = Clock::now();
    window->toggleConversion();
    last = Clock::now();
    ticker.Start(10);
    wxTheApp->OnRun();

    // The batch's last events are still queued when `converting` clears: let them reach the list.
    for (int round = 0; round < 100 && window->GetTitle() != ui::kApplicationTitle; ++round) {
      wxTheApp->ProcessPendingEvents();
      wxMilliSleep(10);
    }
    // A converted row loses its check; any row still checked did not convert.
    auto* list = static_cast<wxListCtrl*>(window->FindWindow(ui::IDC_FILE_LIST));
    int converted = 0;
    for (int row = 0; row < list->GetItemCount(); ++row) {
      if (!list->IsItemChecked(row)) {
        ++converted;
        continue;
      }
      std::fprintf(stderr, "not converted: %s: %s\n",
                   list->GetItemText(row, ui::kFileNameColumn).utf8_str().data(),
                   list->GetItemText(row, ui::kProgressColumn).utf8_str().data());
    }
    if (converted != argc - 2) {
      std::fprintf(stderr, "only %d of %d files converted\n", converted, argc - 2);
      status = 1;
    }
    std::printf("batch_seconds %.3f\n", std::chrono::duration<double>(ended - started).count());
    std::sort(gaps.begin(), gaps.end());
    std::printf("longest_block_ms %.1f\n", gaps.empty() ? 0.0 : gaps.back());
    std::printf("p99_block_ms %.1f\n", gaps.empty() ? 0.0 : gaps[gaps.size() * 99 / 100]);
    window->Destroy();
    wxYield();
  }
  return status;
}
