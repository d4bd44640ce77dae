#include "ui/mainwindow/ui_thread_batch_view.h"

#include <future>

#include <wx/app.h>

#include "ui/mainwindow/ui_thread.h"

namespace ui {

UiThreadBatchView::UiThreadBatchView(core::BatchView& window) : window_(window) {}

void UiThreadBatchView::windowClosed() {
  *windowOpen_ = false;
}

template <typename Result, typename Read>
std::optional<Result> UiThreadBatchView::read(Read read) {
  if (!*windowOpen_) return std::nullopt;
  // The application outlives the window, so the call is queued on it and checks the window there.
  try {
    return callOnUiThread(*wxTheApp, [open = windowOpen_, read]() -> std::optional<Result> {
      if (!*open) return std::nullopt;
      return read();
    });
  } catch (const std::future_error&) {
    return std::nullopt;  // the program ended before the call ran
  }
}

template <typename Event>
void UiThreadBatchView::post(Event event) {
  if (!*windowOpen_) return;
  wxTheApp->CallAfter([open = windowOpen_, event] {
    if (*open) event();
  });
}

std::optional<int> UiThreadBatchView::rowCount() {
  return read<int>([this] { return window_.rowCount(); });
}

std::optional<core::BatchRow> UiThreadBatchView::row(int row) {
  return read<core::BatchRow>([this, row] { return window_.row(row); });
}

std::optional<std::string> UiThreadBatchView::selectedPresetName() {
  return read<std::string>([this] { return window_.selectedPresetName(); });
}

void UiThreadBatchView::outputChosen(int row, const std::string& outputPath) {
  post([this, row, outputPath] { window_.outputChosen(row, outputPath); });
}

void UiThreadBatchView::progress(int row, const std::string& status,
                                 std::optional<std::uint64_t> outputSize) {
  post([this, row, status, outputSize] { window_.progress(row, status, outputSize); });
}

void UiThreadBatchView::rowFinished(int row, std::uint64_t outputSize) {
  post([this, row, outputSize] { window_.rowFinished(row, outputSize); });
}

void UiThreadBatchView::rowFailed(int row, const std::string& reason) {
  post([this, row, reason] { window_.rowFailed(row, reason); });
}

void UiThreadBatchView::rowSkipped(int row) {
  post([this, row] { window_.rowSkipped(row); });
}

void UiThreadBatchView::rowOutputExists(int row, const std::string& outputPath) {
  post([this, row, outputPath] { window_.rowOutputExists(row, outputPath); });
}

void UiThreadBatchView::rowStopped(int row) {
  post([this, row] { window_.rowStopped(row); });
}

void UiThreadBatchView::batchEnded() {
  post([this] { window_.batchEnded(); });
}

}  // namespace ui
