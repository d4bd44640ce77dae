#pragma once
// Convert and stop: starts a batch over the file list, follows it with the progress timer, and
// gives the window its idle controls back when the batch ends.

#include <memory>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "appfiles/application_files.h"
#include "core/conversion_batch.h"
#include "core/conversion_session.h"
#include "core/publisher.h"
#include "ui/mainwindow/batch_overview.h"
#include "ui/mainwindow/batch_status_line.h"
#include "ui/mainwindow/file_list_batch_view.h"
#include "ui/mainwindow/file_list_ctrl.h"
#include "ui/mainwindow/files_at_once_menu.h"
#include "ui/mainwindow/output_choices_menu.h"
#include "ui/mainwindow/prompter.h"
#include "ui/mainwindow/ui_thread_batch_view.h"

namespace ui {

// The window's controls a batch reads or changes.
struct ConversionControls {
  wxFrame& window;  // holds the Convert button and the Active menu
  FileListCtrl& fileList;
  wxComboBox& formatList;
  wxTextCtrl& outputFolder;
  const FilesAtOnceMenu& filesAtOnce;
  const OutputChoicesMenu& outputChoices;
};

class ConversionController {
 public:
  // Everything passed in must outlive the controller. `openFolder` shows the output folder of
  // the last batch when the user asks from the status line.
  ConversionController(ConversionControls controls, appfiles::ApplicationFiles& files,
                       std::shared_ptr<core::ConversionSession> session, Prompter& prompter,
                       BatchStatusLine::OpenFolder openFolder);
  // A batch still running goes on without the window; its encoders finish their files.
  ~ConversionController();

  ConversionController(const ConversionController&) = delete;
  ConversionController& operator=(const ConversionController&) = delete;

  // The Convert button and Active > first item: starts a batch, or asks and stops the running one.
  void toggle();
  bool isConverting() const { return session_->converting; }

  // The window is being closed during a batch: asks whether to stop and quit. On Yes, stops the
  // batch and waits (handling events) until every encoder has ended and its partial output is
  // gone; true when the window may close.
  bool stopToQuit();
  // The program is asked to end (a signal): stops the batch without asking and waits as
  // stopToQuit does.
  void stopWithoutAsking();

  // Rows have taken their probes' answers: a batch waiting for one reads its row again.
  void rowsChanged() { batch_->rowsChanged(); }

  // The Active menu's first item with the label for the current state (after a language switch).
  void showConvertLabel();

  FileListBatchView& fileList() { return fileList_; }
  const core::ConversionBatch& batch() const { return *batch_; }
  // The rows later batches convert with; refused (false) during a batch.
  bool useCatalogue(std::span<const core::FormatPreset> rows) { return batch_->useCatalogue(rows); }
  BatchOverview& overview() { return overview_; }
  BatchStatusLine& statusLine() { return statusLine_; }

 private:
  void start();
  // The output folder in the field, made where missing and stored; none, with the user told why,
  // when the field is empty or not a full path or the folder cannot be made.
  std::optional<std::string> chosenOutputFolder();
  void stop();
  void showConverting();
  void showIdle();

  ConversionControls controls_;
  appfiles::ApplicationFiles& files_;
  std::shared_ptr<core::ConversionSession> session_;
  Prompter& prompter_;
  // The batch's events as the window's thread shows them, and the progress timer's.
  core::Publisher<core::BatchEvent> windowEvents_;
  FileListBatchView fileList_;
  core::Subscription fileListShown_;  // before the overview's, which reads the rows shown
  BatchOverview overview_;
  BatchStatusLine statusLine_;
  std::shared_ptr<UiThreadBatchView> workerView_;
  std::unique_ptr<core::ConversionBatch> batch_;
  core::Subscription batchEventsPosted_;
  wxTimer progressTimer_;
};

}  // namespace ui
