// Adding many files through the window's Add path under Xvfb: the wall time until every row has
// its duration, the longest time the window's thread is kept from its events, and with 10,000 rows
// the cost of scrolling, checking and removing them and the memory each row takes. A 10 ms timer
// ticks on the window's thread; the longest gap between ticks, or the longest single call made
// on that thread, is what a user would feel as the window hanging. Run by bench/adding-files.
//
//   adding_files LIST_FILE   (one path a line)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include "appfiles/application_files.h"
#include "headless_app.h"
#include "main_window_probe.h"
#include "scripted_prompter.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// How long the window is still watched once the work is done: the toolkit paints on its own clock,
// after the call that changed the list has returned.
constexpr double kSettleMs = 300;

// Watches the window's thread while `work` runs on it and the events are handled until `done`
// and for a moment after: the longest gap between ticks of a 10 ms timer, or the work's own call
// if longer.
struct Watched {
  double wallMs = 0;  // until `done`
  double longestBlockMs = 0;
  double callMs = 0;  // the work's own call (rows of an Add appear in it)
};

Watched watch(const std::function<void()>& work, const std::function<bool()>& done) {
  Watched result;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  std::optional<Clock::time_point> doneAt;
  wxTimer ticker;
  ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    result.longestBlockMs = std::max(result.longestBlockMs, millisecondsSince(last));
    last = Clock::now();
    if (!doneAt && done()) {
      doneAt = last;
      result.wallMs = millisecondsSince(start);
    }
    if (doneAt && millisecondsSince(*doneAt) >= kSettleMs) wxTheApp->ExitMainLoop();
  });
  work();
  result.callMs = millisecondsSince(start);
  result.longestBlockMs = result.callMs;
  last = Clock::now();
  ticker.Start(10);
  wxTheApp->OnRun();
  ticker.Stop();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s LIST_FILE\n", argv[0]);
    return 2;
  }
  std::vector<std::string> paths;
  std::ifstream list(argv[1]);
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) paths.push_back(line);
  const auto toolkit = testing_support::HeadlessApp::start(argc, argv);
  if (!toolkit) return 1;
  {
    appfiles::ApplicationFiles files;
    auto session = std::make_shared<core::ConversionSession>();
    ui::ScriptedPrompter prompter;
    auto* window = new ui::CMyIDEDlg(files, session, prompter);
    window->OnInitDialog();
    window->Show();
    for (int i = 0; i < 20; ++i) wxYield();
    auto* rows = static_cast<wxListCtrl*>(window->FindWindow(ui::IDC_FILE_LIST));
    auto add = [&] {
      prompter.fileChoices.push_back(paths);
      window->addFiles();
    };
    auto allAnswered = [&] { return !ui::MainWindowProbe(*window).adder().busy(); };

    Watched adding = watch(add, allAnswered);
    std::printf("add-files %zu\n", paths.size());
    std::printf("add-wall-seconds %.2f\n", adding.wallMs / 1000);
    std::printf("add-longest-block-ms %.1f\n", adding.longestBlockMs);
    std::printf("add-call-ms %.1f\n", adding.callMs);

    // Up to 10,000 rows: the same files again.
    const long before = residentKilobytes();
    const int startRows = rows->GetItemCount();
    Watched growing{};
    while (rows->GetItemCount() < 10000) {
      Watched more = watch(add, allAnswered);
      growing.wallMs += more.wallMs;
      growing.longestBlockMs = std::max(growing.longestBlockMs, more.longestBlockMs);
      growing.callMs = std::max(growing.callMs, more.callMs);
    }
    const int total = rows->GetItemCount();
    const long after = residentKilobytes();
    std::printf("rows %d\n", total);
    std::printf("grow-longest-block-ms %.1f\n", growing.longestBlockMs);
    std::printf("grow-call-ms %.1f\n", growing.callMs);
    std::printf("memory-per-row-bytes %.0f\n",
                1024.0 * static_cast<double>(after - before) / (total - startRows));
    auto nothingPending = [] { return true; };
    auto report = [](const char* what, const Watched& watched) {
      std::printf("%s-ms %.1f\n", what, watched.longestBlockMs);
    };
    report("scroll-to-bottom", watch([&] { rows->EnsureVisible(total - 1); }, nothingPending));
    report("scroll-to-top", watch([&] { rows->EnsureVisible(0); }, nothingPending));
    report("check-all", watch([&] { window->checkAllEntries(); }, nothingPending));
    report("remove-checked", watch([&] { window->removeCheckedEntries(); }, nothingPending));
    while (rows->GetItemCount() < 10000) watch(add, allAnswered);
    report("clear", watch([&] { window->clearFileList(); }, nothingPending));
    window->Destroy();
    wxYield();
  }
  return 0;
}
