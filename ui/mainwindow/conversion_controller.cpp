/*
 * Runs one batch at a time over the file list and keeps the window's controls in step with it.
 * Events from the batch's workers go through workerView_ to the window's thread and come out in
 * windowEvents_, where the progress timer publishes too, so the list, overview and status line
 * hear both from one source. The batch's last event returns through the file list's callback to
 * showIdle(). Whether a batch runs is read from the shared session, not from a flag kept here.
 */
#include "ui/mainwindow/conversion_controller.h"

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/menu.h>

#include "appfiles/encoder_option.h"
#include "appfiles/interface_texts.h"
#include "core/encoder_command.h"
#include "core/encoder_workers.h"
#include "core/file_conversion.h"
#include "core/output_folder.h"
#include "core/progress_monitor.h"
#include "platform/files.h"
#include "resources/resource_bitmap.h"
#include "resources/resource_ids.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/menu_keys.h"
#include "ui/mainwindow/ui_text.h"
#include "ui/names/output_names_dlg.h"

namespace ui {

// Members are built in the order the class declares them, and the wiring leans on it:
// windowEvents_ exists before anything subscribes, and the file list subscribes before the
// overview. The subscription on the batch's events captures workerView_ by value, not this,
// because those events can still come from a batch that outlives the controller.
ConversionController::ConversionController(ConversionControls controls,
                                           appfiles::ApplicationFiles& files,
                                           std::shared_ptr<core::ConversionSession> session,
                                           Prompter& prompter,
                                           BatchStatusLine::OpenFolder openFolder)
    : controls_(controls),
      files_(files),
      session_(std::move(session)),
      prompter_(prompter),
      fileList_(controls.fileList, controls.formatList, files, [this] { showIdle(); }),
      fileListShown_(windowEvents_.subscribe(
          [this](const core::BatchEvent& event) { fileList_.show(event); })),
      overview_(controls.window, controls.fileList, fileList_, files, *session_, windowEvents_),
      statusLine_(controls.window, files, *session_, windowEvents_, std::move(openFolder)),
      workerView_(std::make_shared<UiThreadBatchView>(
          fileList_, [this](const core::BatchEvent& event) { windowEvents_.publish(event); })),
      batch_(
          std::make_unique<core::ConversionBatch>(session_, workerView_, core::presetCatalogue())),
      batchEventsPosted_(batch_->events().subscribe(
          [view = workerView_](const core::BatchEvent& event) { view->post(event); })),
      progressTimer_(&controls.window, kProgressTimerId) {
  // The handler already runs on the window's thread, so it publishes straight to windowEvents_
  // without the detour through workerView_.
  controls_.window.Bind(
      wxEVT_TIMER,
      [this](wxTimerEvent&) {
        // Output gathered since the last tick is turned into progress events here, so how often
        // rows are redrawn depends on the timer's period and not on how much the encoders print.
        for (const core::BatchEvent& event : core::progressEvents(batch_->takeRunningOutput()))
          windowEvents_.publish(event);
      },
      kProgressTimerId);
}

// The view is told that the window is gone while the members are still whole, since the batch's
// subscription shares the view and may go on posting to it.
ConversionController::~ConversionController() {
  progressTimer_.Stop();
  workerView_->windowClosed();
}

void ConversionController::toggle() {
  if (isConverting()) {
    stop();
  } else {
    start();
  }
}

// The checks run from cheapest to most lasting: empty text, then a path that is not full, then
// making the folder. Only a folder that passes all three reaches files_ and the stored settings,
// so a mistyped one never replaces the last good choice.
std::optional<std::string> ConversionController::chosenOutputFolder() {
  wxTextCtrl& field = controls_.outputFolder;
  const std::string typed = toUtf8(field.GetValue());
  if (typed.empty()) {
    prompter_.showMessage(appfiles::readInterfaceText(files_, appfiles::texts::kNoOutputFolderText),
                          kApplicationTitle, MessageIcon::None);
    const std::string stored = appfiles::readStoredOutputFolder(files_);
    if (stored.empty()) appfiles::storeOutputFolder(files_, appfiles::defaultOutputFolder());
    field.ChangeValue(fromUtf8(stored));
    field.SetFocus();
    return std::nullopt;
  }
  const std::optional<std::string> full = core::fullOutputFolder(typed);
  // The message quotes the text as typed, and the field keeps it, so the user can correct it in
  // place.
  if (!full) {
    prompter_.showMessage(
        appfiles::readInterfaceText(files_, appfiles::texts::kFolderNotFullPathText) + typed,
        kApplicationTitle, MessageIcon::None);
    field.SetFocus();
    return std::nullopt;
  }
  // The field shows the folder the outputs go to, "~" read.
  std::string folder = *full;
  field.ChangeValue(fromUtf8(core::folderWithSeparator(folder)));
  // Every row would fail in a folder that cannot be made, so no batch starts.
  if (!platform::createFolders(folder)) {
    prompter_.showMessage(
        appfiles::readInterfaceText(files_, appfiles::texts::kCannotCreateFolderText) + folder,
        kApplicationTitle, MessageIcon::None);
    return std::nullopt;
  }
  // The form with the separator is what is stored, returned and handed to the batch, the same as
  // the field shows.
  folder = core::folderWithSeparator(folder);
  files_.outputFolder = folder;
  // A folder typed in the field is the user's choice as much as a browsed one.
  appfiles::storeOutputFolder(files_, folder);
  return folder;
}

// Everything that can refuse the start comes first and returns with the rows, status line and
// controls untouched. After that the rows are reset before the batch starts, so its first events
// land on rows already marked as waiting.
void ConversionController::start() {
  // Said where the user looks for a batch's end, rather than doing nothing.
  if (fileList_.checkedRows().empty()) {
    statusLine_.nothingChecked();
    return;
  }
  const std::string encoder = core::encoderProgram();
  // Every row would fail alike: say it once, with how to get the encoder.
  if (core::encoderIsMissing(encoder)) {
    prompter_.showMessage(appfiles::readInterfaceText(files_, appfiles::texts::kEncoderMissingText),
                          kApplicationTitle, MessageIcon::Warning);
    return;
  }
  // Outputs beside their sources need no output folder.
  std::string folder;
  // Left empty, the folder goes on as an empty string to the status line and the settings;
  // besideSource in the settings tells the batch why.
  if (!controls_.outputChoices.besideSource()) {
    std::optional<std::string> chosen = chosenOutputFolder();
    if (!chosen) return;
    folder = std::move(*chosen);
  }

  fileList_.showRowsQueued();
  overview_.batchStarted();
  statusLine_.batchStarted(folder);
  // Read at each start, so that a change in options.ini needs no restart.
  core::chooseEncoder(appfiles::readStoredEncoder(files_) == appfiles::StoredEncoder::Ffmpeg
                          ? core::EncoderChoice::Ffmpeg
                          : core::EncoderChoice::Worker);
  // The settings are a copy taken now and moved into the batch, so menu changes made while it runs
  // do not reach it through this object.
  core::BatchSettings settings;
  settings.encoderProgram = encoder;
  settings.outputFolder = folder;
  settings.filesAtOnce = controls_.filesAtOnce.filesAtOnce();
  settings.keepFolderStructure = controls_.outputChoices.keepFolderStructure();
  settings.ifOutputExists = controls_.outputChoices.existingOutputPolicy();
  settings.embedFolderArt = controls_.outputChoices.embedFolderArt();
  settings.namePattern = controls_.outputChoices.namePattern();
  settings.safeNames = controls_.outputChoices.naming().safeNames;
  settings.lowerCaseExtension = controls_.outputChoices.naming().lowerCaseExtension;
  settings.missingTagWords = missingTagWords(files_);
  settings.besideSource = controls_.outputChoices.besideSource();
  settings.trashOriginals = controls_.outputChoices.trashOriginals();
  settings.writeReplayGain = controls_.outputChoices.writeReplayGain();
  settings.normalizeLoudness = controls_.outputChoices.normalizeLoudness();
  batch_->start(std::move(settings));
  progressTimer_.Start(kProgressTimerPeriodMs);
  // Comes after the start because the Convert label is worded from isConverting().
  showConverting();
}

void ConversionController::stop() {
  // Events are still handled while the question is open, and the batch keeps converting until the
  // answer is Yes.
  const bool stop = prompter_.askYesNo(
      appfiles::readInterfaceText(files_, appfiles::texts::kStopQuestionText),
      appfiles::readInterfaceText(files_, appfiles::texts::kStopQuestionCaption));
  // The batch may have ended while the question was open: then there is nothing to stop.
  if (!stop || !isConverting()) return;
  // The batch is stopped before showIdle(), which returns without doing anything as long as
  // isConverting() is true. The closing message comes last, when the window behind it already
  // shows its idle state.
  batch_->stop();
  overview_.batchStopped();
  statusLine_.batchStopped();
  showIdle();
  prompter_.showMessage(appfiles::readInterfaceText(files_, appfiles::texts::kStoppedText),
                        kApplicationTitle, MessageIcon::None);
}

// Returns true at once when nothing is converting. A No leaves the batch running and keeps the
// window open.
bool ConversionController::stopToQuit() {
  if (!isConverting()) return true;
  const bool quit = prompter_.askYesNo(
      appfiles::readInterfaceText(files_, appfiles::texts::kQuitQuestionText),
      appfiles::readInterfaceText(files_, appfiles::texts::kStopQuestionCaption));
  if (!quit) return false;
  stopWithoutAsking();
  return true;
}

void ConversionController::stopWithoutAsking() {
  if (!isConverting()) return;
  // Unlike stop(), this leaves the controls and the status line alone and does not return until
  // the batch is idle.
  batch_->stop();
  // The workers post to this thread and may wait for a read of the list, so events keep being
  // handled while they end.
  while (!batch_->isIdle()) {
    // The argument makes a nested call return quietly when a yield is already in progress, instead
    // of raising the toolkit's recursion error.
    wxTheApp->Yield(true);
    // The short sleep keeps the wait from using a whole processor core.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ConversionController::showConvertLabel() {
  controls_.window.GetMenuBar()->SetLabel(
      menuItemId(ID_ACTIVE_CONVERT),
      menuItemLabel(ID_ACTIVE_CONVERT,
                    fromUtf8(appfiles::convertMenuLabel(files_, isConverting()))));
}

void ConversionController::showConverting() {
  // The cast gives null when the window has no such button or it is of another class, and the
  // picture is then left out.
  if (auto* button = wxDynamicCast(controls_.window.FindWindow(IDC_CONVERT), wxBitmapButton)) {
    button->SetBitmapLabel(resourceBitmap(IDI_STOP));
  }
  showConvertLabel();
  // The output folder and format are locked for the length of the batch; showIdle() unlocks them.
  controls_.outputFolder.Disable();
  controls_.formatList.Disable();
  controls_.window.Refresh();
  // Refresh() only marks the window for painting; Update() paints it now, before control returns
  // to the event loop.
  controls_.window.Update();
}

// Reached both from stop() and from the batch's Ended event, so it may run twice for one batch; a
// second run sets the same state again.
void ConversionController::showIdle() {
  // A newer batch may have started since this end was posted: its controls stay as they are.
  if (isConverting()) return;
  progressTimer_.Stop();
  if (auto* button = wxDynamicCast(controls_.window.FindWindow(IDC_CONVERT), wxBitmapButton)) {
    button->SetBitmapLabel(resourceBitmap(IDI_CONVERT));
  }
  showConvertLabel();
  // Outputs written beside their sources do not use the folder, so its field stays disabled in
  // that case.
  controls_.outputFolder.Enable(!controls_.outputChoices.besideSource());
  controls_.formatList.Enable();
}

}  // namespace ui
