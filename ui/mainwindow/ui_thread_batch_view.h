#pragma once
// The batch worker's view of the window. Reads are carried over to the window's thread and waited
// for; events are posted and never wait. Once the window has closed, reads answer nothing (the
// worker then starts no further row) and events are dropped.

#include <functional>

#include "core/batch_event.h"
#include "core/batch_view.h"
#include "ui/mainwindow/ui_thread.h"

namespace ui {

class UiThreadBatchView : public core::BatchView {
 public:
  using EventShower = std::function<void(const core::BatchEvent&)>;

  // `window` is the list itself and `show` shows an event in the window; both are called on the
  // window's thread and must stay alive until windowClosed().
  UiThreadBatchView(core::BatchView& window, EventShower show);

  // Called on the window's thread as the window goes.
  void windowClosed();

  std::optional<int> rowCount() override;
  std::optional<core::BatchRow> row(int row) override;
  std::optional<std::string> selectedPresetName() override;
  std::optional<std::vector<std::string>> inputPathsFrom(int firstRow) override;

  // From the batch's threads: the event is shown on the window's thread, in the order posted.
  void post(const core::BatchEvent& event);

 private:
  template <typename Result, typename Read>
  std::optional<Result> read(Read read);

  core::BatchView& window_;
  EventShower show_;
  // Ended on the window's thread as the window goes. Once it has, the worker no longer reaches for
  // the application either, which may be gone by then too. Workers read only the token, taken
  // here on the window's thread.
  Liveness windowLiveness_;
  const Liveness::Token windowToken_ = windowLiveness_.token();
};

}  // namespace ui
