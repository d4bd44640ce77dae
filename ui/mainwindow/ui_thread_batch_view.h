#pragma once
// The batch worker's view of the window. Reads are carried over to the window's thread and waited
// for; events are posted and never wait. Once the window has closed, reads answer nothing (the
// worker then starts no further row) and events are dropped.

#include <atomic>
#include <memory>

#include "core/batch_view.h"

namespace ui {

class UiThreadBatchView : public core::BatchView {
 public:
  // `window` is the list itself, called on the window's thread; it must stay alive until
  // windowClosed().
  explicit UiThreadBatchView(core::BatchView& window);

  // Called on the window's thread as the window goes.
  void windowClosed();

  std::optional<int> rowCount() override;
  std::optional<core::BatchRow> row(int row) override;
  std::optional<std::string> selectedPresetName() override;

  void outputChosen(int row, const std::string& outputPath) override;
  void progress(int row, const std::string& status,
                std::optional<std::uint64_t> outputSize) override;
  void rowFinished(int row, std::uint64_t outputSize) override;
  void rowFailed(int row, const std::string& reason) override;
  void rowSkipped(int row) override;
  void rowOutputExists(int row, const std::string& outputPath) override;
  void rowStopped(int row) override;
  void batchEnded() override;

 private:
  template <typename Result, typename Read>
  std::optional<Result> read(Read read);
  template <typename Event>
  void post(Event event);

  core::BatchView& window_;
  // Cleared on the window's thread as the window goes. Once it is clear the worker no longer
  // reaches for the application either, which may be gone by then too.
  std::shared_ptr<std::atomic<bool>> windowOpen_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace ui
