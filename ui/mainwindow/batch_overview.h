#pragma once
// What the window shows of a batch beyond its rows: the overall progress and the time left in the
// title, the running row kept in view, and a desktop notice at the end of a batch that was not
// stopped, when the user is looking elsewhere. It sits between the batch and the file list: every
// read and event passes on to the list, and the events are noted on the way. All calls run on the
// window's thread.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "appfiles/application_files.h"
#include "appfiles/batch_texts.h"
#include "core/batch_progress.h"
#include "core/batch_view.h"
#include "core/conversion_batch.h"
#include "core/conversion_session.h"
#include "ui/mainwindow/desktop_notifier.h"
#include "ui/mainwindow/row_in_view.h"

namespace ui {

class BatchOverview : public core::BatchView {
 public:
  // `list` is the file list control behind `fileList`. Everything passed in must outlive this
  // object.
  BatchOverview(wxFrame& window, wxListCtrl& list, core::BatchView& fileList,
                const appfiles::ApplicationFiles& files, const core::ConversionSession& session);

  // A batch starts over the list as it stands: its checked, readable rows are the files it
  // converts.
  void batchStarted();
  // The progress timer's news of the running rows.
  void runningOutput(const std::vector<core::RunningRowOutput>& outputs);
  // The user stopped the batch: the plain title at once, and no notice at its end.
  void batchStopped();

  void setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier);
  const core::BatchProgressTracker& tracker() const { return tracker_; }
  const RowInView& rowInView() const { return rowInView_; }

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
  bool following() const;
  void showProgress();
  void showPlainTitle();
  const appfiles::BatchTexts& texts();

  wxFrame& window_;
  core::BatchView& fileList_;
  const appfiles::ApplicationFiles& files_;
  const core::ConversionSession& session_;
  std::unique_ptr<DesktopNotifier> notifier_;
  RowInView rowInView_;

  core::BatchProgressTracker tracker_;
  std::chrono::steady_clock::time_point startedAt_;
  bool running_ = false;  // from the start of a batch to its end or the user's stop
  appfiles::BatchTexts texts_;
  std::optional<std::string> textsLanguageFile_;  // the language file texts_ was read from
};

}  // namespace ui
