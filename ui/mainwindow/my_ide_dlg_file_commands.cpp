// The commands that add and remove files, and Browse and Open of the output folder.

#include <wx/menu.h>

#include "appfiles/interface_texts.h"
#include "core/encoder_command.h"
#include "core/input_files.h"
#include "core/output_folder.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/browse_for_folder.h"
#include "ui/mainwindow/my_ide_dlg.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

void CMyIDEDlg::addFiles() {
  if (refuseWhileConverting()) return;
  appendFiles(prompter_.chooseFiles());
}

void CMyIDEDlg::addDroppedFiles(const std::vector<std::string>& paths) {
  if (refuseWhileConverting()) return;
  appendFiles(core::filesForDroppedPaths(paths));
}

void CMyIDEDlg::appendFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string program = core::encoderProgram();
  wxBusyCursor busy;  // each file is probed before the next, on this thread
  for (const std::string& path : paths) {
    const std::string noDuration = appfiles::readInterfaceText(files_, appfiles::texts::kCanSpot);
    const core::InputFileRow row = core::describeInputFile(program, path, noDuration);
    conversion_->fileList().appendRow(row, row.duration == noDuration);
  }
}

void CMyIDEDlg::removeCheckedEntries() {
  if (refuseWhileConverting()) return;
  // Backwards, so that the entries still to be visited keep their positions.
  for (long item = fileList_->GetItemCount() - 1; item >= 0; --item) {
    if (fileList_->IsItemChecked(item)) fileList_->DeleteItem(item);
  }
}

void CMyIDEDlg::browseOutputFolder() {
  if (refuseWhileConverting()) return;
  CBrowseForFolder picker(prompter_,
                          appfiles::readInterfaceText(files_, appfiles::texts::kBrowseInfo),
                          toUtf8(outputFolder_->GetValue()));
  if (!picker.browse() || picker.chosenPath().empty()) return;
  const std::string folder = core::folderWithSeparator(picker.chosenPath());
  outputFolder_->ChangeValue(fromUtf8(folder));
  files_.outputFolder = folder;
  appfiles::storeOutputFolder(files_, folder);
}

void CMyIDEDlg::openOutputFolder() {
  folderOpener_(toUtf8(outputFolder_->GetValue()));
}

void CMyIDEDlg::setFolderOpener(std::function<void(const std::string& folder)> opener) {
  folderOpener_ = std::move(opener);
}

}  // namespace ui
