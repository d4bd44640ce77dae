// The commands that add and remove files, and Browse and Open of the output folder.

#include <wx/menu.h>

#include "appfiles/interface_texts.h"
#include "core/encoder_command.h"
#include "core/output_folder.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/browse_for_folder.h"
#include "ui/mainwindow/my_ide_dlg.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

void CMyIDEDlg::addFiles() {
  if (refuseWhileConverting()) return;
  // The refusal comes before the dialog, so nobody picks files for nothing.
  adder_->addFiles(prompter_.chooseFiles());
}

void CMyIDEDlg::addFolder() {
  if (refuseWhileConverting()) return;
  std::optional<std::string> folder = prompter_.chooseFolder(
      appfiles::readInterfaceText(files_, appfiles::texts::kAddFolderPickerText), "");
  // No folder or an empty path adds nothing; otherwise the folder goes to the adder as a single
  // path, as a dropped one would.
  if (folder && !folder->empty()) adder_->addPaths({*folder});
}

void CMyIDEDlg::addDroppedFiles(const std::vector<std::string>& paths) {
  if (refuseWhileConverting()) return;
  adder_->addPaths(paths);
}

void CMyIDEDlg::removeCheckedEntries() {
  if (refuseWhileConverting()) return;
  FileListBatchView& list = conversion_->fileList();
  // The rows are removed first, and what removeRows returns tells the adder what to forget, so
  // both drop the same entries.
  adder_->forget(list.removeRows(list.checkedRows()));
}

void CMyIDEDlg::browseOutputFolder() {
  if (refuseWhileConverting()) return;
  CBrowseForFolder picker(prompter_,
                          appfiles::readInterfaceText(files_, appfiles::texts::kFolderPickerText),
                          toUtf8(outputFolder_->GetValue()));
  // Leaving here keeps the field, files_ and the stored folder unchanged.
  if (!picker.browse() || picker.chosenPath().empty()) return;
  const std::string folder = core::folderWithSeparator(picker.chosenPath());
  outputFolder_->ChangeValue(fromUtf8(folder));
  files_.outputFolder = folder;
  // Field, files_ and store get the same text, so they agree after a pick.
  appfiles::storeOutputFolder(files_, folder);
}

void CMyIDEDlg::openOutputFolder() {
  // Uses the field's present text, even if typed and not stored, and works during a batch too.
  folderOpener_(toUtf8(outputFolder_->GetValue()));
}

}  // namespace ui
