#pragma once
// The batch worker's view of the window: every call is carried over to the window's thread and
// waited for there, so the worker never touches a control itself. Once the window has closed,
// calls throw core::BatchViewGone and the worker ends.

#include <atomic>
#include <memory>

#include "core/batch_view.h"

class UiThreadBatchView : public core::BatchView {
 public:
  // `window` is the list itself, called directly; it must stay alive until windowClosed().
  explicit UiThreadBatchView(core::BatchView& window);

  // Called on the window's thread as the window goes.
  void windowClosed();

  int rowCount() override;
  bool isChecked(int row) override;
  std::string cellText(int row, int column) override;
  void setCellText(int row, int column, const std::string& text) override;
  void uncheck(int row) override;
  std::string selectedPresetName() override;
  void enableInputFields() override;
  void showConvertIcon() override;
  void showStartLabel() override;
  void postRowFinished(int rowNumber) override;
  void markRowStopped(int row) override;

 private:
  template <typename Function>
  auto onWindowThread(Function function);

  core::BatchView& window_;
  // Cleared on the window's thread as the window goes. Once it is clear the worker no longer
  // reaches for the application either, which may be gone by then too.
  std::shared_ptr<std::atomic<bool>> windowOpen_ = std::make_shared<std::atomic<bool>>(true);
};
