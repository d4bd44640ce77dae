// Convert and stop, the progress monitor's tick, and the file list as the batch worker sees it.

#include <wx/menu.h>

#include "appfiles/interface_texts.h"
#include "core/encoder_command.h"
#include "core/output_folder.h"
#include "core/progress_monitor.h"
#include "platform/files.h"
#include "resources/resource_ids.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"
#include "ui/mainwindow/ui_text.h"

namespace {

void setActiveMenuLabel(wxFrame& window, const std::string& label) {
  window.GetMenuBar()->SetLabel(menuItemId(ID_ACTIVE_CONVERT), fromUtf8(label));
}

}  // namespace

// The menu item and the button both end here, so the session's flag alone decides between start
// and stop.
void CMyIDEDlg::toggleConversion() {
  if (session_->converting == 0) {
    startConversion();
  } else {
    stopConversion();
  }
}

void CMyIDEDlg::startConversion() {
  if (fileList_->GetItemCount() == 0) return;
  std::string folder = toUtf8(outputFolder_->GetValue());
  if (folder.empty()) {
    prompter_.showMessage(appfiles::readInterfaceText(files_, appfiles::texts::kDesInfo),
                          kApplicationTitle, MessageIcon::None);
    const std::string stored = appfiles::readStoredOutputFolder(files_);
    if (stored.empty()) appfiles::storeOutputFolder(files_, appfiles::defaultOutputFolder());
    outputFolder_->ChangeValue(fromUtf8(stored));
    outputFolder_->SetFocus();
    return;
  }
  // The empty text has returned above, which back() needs. A field holding /music/out is rewritten
  // because its last character is not a slash; /music/out/ is left as typed.
  if (folder.back() != '/') outputFolder_->ChangeValue(fromUtf8(core::folderWithSeparator(folder)));
  // The folder is created only when the path does not exist yet, as the second test runs only
  // after the first.
  if (!platform::pathExists(folder) && !platform::createFolder(folder)) {
    prompter_.showMessage(
        appfiles::readInterfaceText(files_, appfiles::texts::kCreatDesFalse) + folder,
        kApplicationTitle, MessageIcon::None);
  }
  // The field, files_ and the batch all get the folder in the same form, with its separator.
  folder = core::folderWithSeparator(folder);
  files_.outputFolder = folder;

  batch_->start({core::encoderProgram(), folder});
  progressTimer_.Start(kProgressTimerPeriodMs);
  setButtonImage(IDC_CONVERT, IDI_STOP);
  setActiveMenuLabel(*this, appfiles::convertMenuLabel(files_, true));
  // Both fields stay locked until enableInputFields unlocks them, so what they show cannot be
  // changed meanwhile.
  outputFolder_->Disable();
  formatList_->Disable();
  Refresh();
  // Refresh only marks the window for painting; Update paints it now, before control returns to
  // the event loop.
  Update();
}

void CMyIDEDlg::stopConversion() {
  const bool stop =
      prompter_.askYesNo(appfiles::readInterfaceText(files_, appfiles::texts::kIfStop),
                         appfiles::readInterfaceText(files_, appfiles::texts::kIfStopPrompt));
  // A No leaves the batch, the icon and the locked fields as they are.
  if (!stop) return;
  batch_->stop();
  // The controls are idle again before the message appears.
  restoreIdleControls();
  prompter_.showMessage(appfiles::readInterfaceText(files_, appfiles::texts::kStop),
                        kApplicationTitle, MessageIcon::None);
}

void CMyIDEDlg::restoreIdleControls() {
  showConvertIcon();
  showStartLabel();
  enableInputFields();
}

// Rows are counted from 1 here, while the list counts from 0: with three rows, 1 to 3 become items
// 0 to 2, and 0 or 4 is ignored.
void CMyIDEDlg::onRowFinished(int rowNumber) {
  if (rowNumber <= 0 || rowNumber > fileList_->GetItemCount()) return;
  fileList_->SetItem(rowNumber - 1, core::kProgressColumn,
                     interfaceText(files_, appfiles::texts::kStatusEnd));
  fileList_->CheckItem(rowNumber - 1, false);
  showConvertIcon();
}

void CMyIDEDlg::updateProgress() {
  // The core:: prefix is needed: the plain name would find this method instead.
  core::updateProgress(*session_, *this);
}

int CMyIDEDlg::rowCount() {
  return fileList_->GetItemCount();
}

// The count is tested first, so the list is not asked about a row past its end. Only the upper end
// is tested; callers must pass 0 or more.
bool CMyIDEDlg::isChecked(int row) {
  return row < rowCount() && fileList_->IsItemChecked(row);
}

// A row past the end reads as an empty cell, so the caller cannot tell the two apart.
std::string CMyIDEDlg::cellText(int row, int column) {
  if (row >= rowCount()) return {};
  return toUtf8(fileList_->GetItemText(row, column));
}

// A write to a row that is no longer there is dropped silently.
void CMyIDEDlg::setCellText(int row, int column, const std::string& text) {
  if (row < rowCount()) fileList_->SetItem(row, column, fromUtf8(text));
}

void CMyIDEDlg::uncheck(int row) {
  if (row < rowCount()) fileList_->CheckItem(row, false);
}

std::string CMyIDEDlg::selectedPresetName() {
  return toUtf8(formatList_->GetStringSelection());
}

void CMyIDEDlg::enableInputFields() {
  outputFolder_->Enable();
  formatList_->Enable();
}

void CMyIDEDlg::showConvertIcon() {
  setButtonImage(IDC_CONVERT, IDI_CONVERT);
}

void CMyIDEDlg::showStartLabel() {
  setActiveMenuLabel(*this, appfiles::convertMenuLabel(files_, false));
}

// Nothing is queued: the row is updated in the caller's thread before this returns.
void CMyIDEDlg::postRowFinished(int rowNumber) {
  onRowFinished(rowNumber);
}

// Takes a row counted from 0, unlike onRowFinished.
void CMyIDEDlg::markRowStopped(int row) {
  setCellText(row, core::kProgressColumn,
              appfiles::readInterfaceText(files_, appfiles::texts::kStop));
}
