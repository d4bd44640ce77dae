#include "ui/mainwindow/ui_thread_batch_view.h"

#include <future>

#include <wx/app.h>

#include "ui/mainwindow/ui_thread.h"

UiThreadBatchView::UiThreadBatchView(core::BatchView& window) : window_(window) {}

void UiThreadBatchView::windowClosed() {
  *windowOpen_ = false;
}

template <typename Function>
auto UiThreadBatchView::onWindowThread(Function function) {
  if (!*windowOpen_) throw core::BatchViewGone();
  // The application outlives the window, so the call is queued on it and checks the window there.
  try {
    return callOnUiThread(*wxTheApp, [open = windowOpen_, function] {
      if (!*open) throw core::BatchViewGone();
      return function();
    });
  } catch (const std::future_error&) {
    // The program ended before the call ran.
    throw core::BatchViewGone();
  }
}

int UiThreadBatchView::rowCount() {
  return onWindowThread([this] { return window_.rowCount(); });
}

bool UiThreadBatchView::isChecked(int row) {
  return onWindowThread([this, row] { return window_.isChecked(row); });
}

std::string UiThreadBatchView::cellText(int row, int column) {
  return onWindowThread([this, row, column] { return window_.cellText(row, column); });
}

void UiThreadBatchView::setCellText(int row, int column, const std::string& text) {
  onWindowThread([this, row, column, text] { window_.setCellText(row, column, text); });
}

void UiThreadBatchView::uncheck(int row) {
  onWindowThread([this, row] { window_.uncheck(row); });
}

std::string UiThreadBatchView::selectedPresetName() {
  return onWindowThread([this] { return window_.selectedPresetName(); });
}

void UiThreadBatchView::enableInputFields() {
  onWindowThread([this] { window_.enableInputFields(); });
}

void UiThreadBatchView::showConvertIcon() {
  onWindowThread([this] { window_.showConvertIcon(); });
}

void UiThreadBatchView::showStartLabel() {
  onWindowThread([this] { window_.showStartLabel(); });
}

void UiThreadBatchView::postRowFinished(int rowNumber) {
  if (!*windowOpen_) throw core::BatchViewGone();
  // Posted: the worker goes on with its next row while the window marks this one.
  wxTheApp->CallAfter([this, open = windowOpen_, rowNumber] {
    if (*open) window_.postRowFinished(rowNumber);
  });
}

void UiThreadBatchView::markRowStopped(int row) {
  onWindowThread([this, row] { window_.markRowStopped(row); });
}
