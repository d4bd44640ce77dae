#include "ui/mainwindow/ui_thread_batch_view.h"

#include <future>

#include <wx/app.h>

#include "ui/mainwindow/ui_thread.h"

namespace ui {

UiThreadBatchView::UiThreadBatchView(core::BatchView& window, EventShower show)
    : window_(window), show_(std::move(show)) {}

void UiThreadBatchView::windowClosed() {
  windowLiveness_.end();
}

template <typename Result, typename Read>
std::optional<Result> UiThreadBatchView::read(Read read) {
  if (windowToken_.expired()) return std::nullopt;
  // The application outlives the window, so the call is queued on it and checks the window there.
  try {
    return callOnUiThread(*wxTheApp, [window = windowToken_, read]() -> std::optional<Result> {
      if (window.expired()) return std::nullopt;
      return read();
    });
  } catch (const std::future_error&) {
    return std::nullopt;  // the program ended before the call ran
  }
}

void UiThreadBatchView::post(const core::BatchEvent& event) {
  postToUiThread(windowToken_, [this, event] { show_(event); });
}

std::optional<int> UiThreadBatchView::rowCount() {
  return read<int>([this] { return window_.rowCount(); });
}

std::optional<core::BatchRow> UiThreadBatchView::row(int row) {
  return read<core::BatchRow>([this, row] { return window_.row(row); });
}

std::optional<std::vector<std::string>> UiThreadBatchView::inputPathsFrom(int firstRow) {
  // One trip to the window's thread for the whole list, not one a row.
  return read<std::vector<std::string>>([this, firstRow] {
    return window_.inputPathsFrom(firstRow).value_or(std::vector<std::string>{});
  });
}

std::optional<std::string> UiThreadBatchView::selectedPresetName() {
  return read<std::string>([this] { return window_.selectedPresetName(); });
}

}  // namespace ui
