/*
 * Turns batch events into the window title, the row kept in view and a closing notice, with
 * tracker_ as the record they are drawn from. batchStarted plans the rows and sets running_; from
 * then on the subscription calls show, which hands row events to handlers that update the tracker
 * first and the display after it. The handlers do nothing while running_ is false, so events that
 * trail in after a stop leave the plain title alone.
 */
#include "ui/mainwindow/batch_overview.h"

#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/batch_summary.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

// shown_ is declared last in the class, so the callback is registered only once the members it
// uses exist. Keep it last when adding members.
BatchOverview::BatchOverview(wxFrame& window, wxListCtrl& list, core::BatchView& fileList,
                             const appfiles::ApplicationFiles& files,
                             const core::ConversionSession& session,
                             core::Publisher<core::BatchEvent>& events)
    : window_(window),
      fileList_(fileList),
      files_(files),
      session_(session),
      notifier_(std::make_unique<WxDesktopNotifier>(window)),
      rowInView_(list),
      shown_(events.subscribe([this](const core::BatchEvent& event) { show(event); })) {}

// A null notifier is accepted and turns the notice off, since batchEnded checks for it.
void BatchOverview::setDesktopNotifier(std::unique_ptr<DesktopNotifier> notifier) {
  notifier_ = std::move(notifier);
}

void BatchOverview::batchStarted() {
  tracker_.clear();
  // An unknown row count is taken as zero: nothing is planned, and batchEnded then gives no
  // notice.
  const int rows = fileList_.rowCount().value_or(0);
  for (int row = 0; row < rows; ++row) {
    const std::optional<core::BatchRow> details = fileList_.row(row);
    if (details && details->checked && !details->unreadable) {
      tracker_.plan(row, details->durationSeconds);
    }
  }
  startedAt_ = std::chrono::steady_clock::now();
  // Must come after startedAt_ and before showProgress, which returns at once while this is false
  // and measures from that time.
  running_ = true;
  rowInView_.batchStarted();
  showProgress();
}

void BatchOverview::batchStopped() {
  running_ = false;
  showPlainTitle();
}

void BatchOverview::show(const core::BatchEvent& event) {
  using Kind = core::BatchEventKind;
  switch (event.kind) {
    case Kind::OutputChosen:
      outputChosen(event.row);
      break;
    case Kind::Progress:
      // Progress without a reached position changes neither the tracker nor the title.
      if (event.reachedSeconds) rowReached(event.row, *event.reachedSeconds);
      break;
    case Kind::Converted:
      rowFinished(event.row);
      break;
    case Kind::Failed:
      rowFailed(event.row);
      break;
    case Kind::Skipped:
      rowSkipped(event.row);
      break;
    case Kind::OutputExists:
      rowOutputExists(event.row);
      break;
    case Kind::Stopped:
      break;
    case Kind::Ended:
      batchEnded();
      break;
  }
}

void BatchOverview::outputChosen(int row) {
  if (!running_) return;
  // Rows are taken up in list order: a planned row above this one was unchecked meanwhile.
  tracker_.passedRowsBefore(row);
  const std::optional<core::BatchRow> details = fileList_.row(row);
  tracker_.rowStarted(row, details ? details->durationSeconds : std::nullopt);
  rowInView_.show(tracker_.firstRunningRow());
  showProgress();
}

void BatchOverview::rowReached(int row, double seconds) {
  if (!running_) return;
  tracker_.rowReached(row, seconds);
  showProgress();
}

void BatchOverview::rowFinished(int row) {
  if (!running_) return;
  tracker_.rowConverted(row);
  rowInView_.show(tracker_.firstRunningRow());
  showProgress();
}

// Passes over earlier planned rows as outputChosen does, so the tracker stays right even if no
// OutputChosen came for this row.
void BatchOverview::rowFailed(int row) {
  if (!running_) return;
  tracker_.passedRowsBefore(row);
  tracker_.rowFailed(row);
  rowInView_.show(tracker_.firstRunningRow());
  showProgress();
}

// Does not redraw the title; the change shows with the next event that calls showProgress.
void BatchOverview::rowSkipped(int row) {
  if (running_) tracker_.passedRowsBefore(row);
}

void BatchOverview::rowOutputExists(int row) {
  if (!running_) return;
  tracker_.passedRowsBefore(row);
  tracker_.rowLeft(row);
  showProgress();
}

void BatchOverview::batchEnded() {
  // A newer batch may have started since this end was posted: the title is its own now.
  if (!running_ || session_.converting) return;
  running_ = false;
  showPlainTitle();
  // The elapsed time can be 0 because the notice uses the file counts alone, not the time left.
  const core::BatchProgress progress = tracker_.progress(0);
  if (progress.filesTotal > 0 && notifier_ && !notifier_->windowIsActive()) {
    notifier_->notify(kApplicationTitle, batchEndNotice(progress, texts()));
  }
}

void BatchOverview::showProgress() {
  if (!running_) return;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
  const wxString title = fromUtf8(batchTitle(tracker_.progress(elapsed), texts()));
  // Progress events come far more often than the text changes, so an equal title is not set again.
  if (window_.GetTitle() != title) window_.SetTitle(title);
}

void BatchOverview::showPlainTitle() {
  window_.SetTitle(kApplicationTitle);
}

const appfiles::BatchTexts& BatchOverview::texts() {
  // Read again only after a language change, not on every tick of the progress timer.
  if (textsLanguageFile_ != files_.languageFilePath) {
    // textsLanguageFile_ starts without a value, which differs even from an empty path, so the
    // first call does read the texts.
    texts_ = appfiles::readBatchTexts(files_);
    textsLanguageFile_ = files_.languageFilePath;
  }
  return texts_;
}

}  // namespace ui
