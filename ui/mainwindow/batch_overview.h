#pragma once
// What the window shows of a batch beyond its rows: the overall progress and the time left in the
// title, the running row kept in view, and a desktop notice at the end of a batch that was not
// stopped, when the user is looking elsewhere. It follows the batch's events as the window shows
// them. All calls run on the window's thread.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/listctrl.h>

#include "appfiles/application_files.h"
#include "appfiles/batch_texts.h"
#include "core/batch_event.h"
#include "core/batch_progress.h"
#include "core/batch_view.h"
#include "core/conversion_batch.h"
#include "core/conversion_session.h"
#include "core/publisher.h"
#include "ui/mainwindow/desktop_notifier.h"
#include "ui/mainwindow/row_in_view.h"

namespace ui {

class BatchOverview {
 public:
  // `list` is the file list control behind `fileList`, whose rows the overview reads; it follows
  // `events`. Everything passed in must outlive this object.
  BatchOverview(wxFrame& window, wxListCtrl& list, core::BatchView& fileList,
                const appfiles::ApplicationFiles& files, const core::ConversionSession& session,
                core::Publisher<core::BatchEvent>& events);

  // A batch starts over the list as it stands: its checked, readable rows are the files it
  // converts.
  void batchStarted();
  // The user stopped the batch: the plain title at once, and no notice at its end.
  void batchStopped();

  void setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier);
  const core::BatchProgressTracker& tracker() const { return tracker_; }
  const RowInView& rowInView() const { return rowInView_; }

 private:
  void show(const core::BatchEvent& event);
  void outputChosen(int row);
  void rowReached(int row, double seconds);
  void rowFinished(int row);
  void rowFailed(int row);
  void rowSkipped(int row);
  void rowOutputExists(int row);
  void batchEnded();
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
  core::Subscription shown_;
};

}  // namespace ui
