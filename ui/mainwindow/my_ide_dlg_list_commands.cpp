// The file list's own keys and its column titles, and the choices remembered from the last run.

#include <wx/menu.h>

#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace ui {

void CMyIDEDlg::onListKey(FileListKeyCommand command) {
  switch (command) {
    case FileListKeyCommand::RemoveSelected:
      removeSelectedEntries();
      break;
    case FileListKeyCommand::SelectAll:
      selectAllEntries();
      break;
    case FileListKeyCommand::ToggleSelectedChecks:
      toggleSelectedChecks();
      break;
  }
}

void CMyIDEDlg::removeSelectedEntries() {
  if (refuseWhileConverting()) return;
  // Backwards, so that the rows still to be visited keep their positions.
  for (long item = fileList_->GetItemCount() - 1; item >= 0; --item) {
    if (fileList_->GetItemState(item, wxLIST_STATE_SELECTED) != 0) fileList_->DeleteItem(item);
  }
}

void CMyIDEDlg::selectAllEntries() {
  for (long item = 0; item < fileList_->GetItemCount(); ++item) {
    fileList_->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
}

void CMyIDEDlg::toggleSelectedChecks() {
  for (long item = 0; item < fileList_->GetItemCount(); ++item) {
    if (fileList_->GetItemState(item, wxLIST_STATE_SELECTED) != 0) {
      fileList_->CheckItem(item, !fileList_->IsItemChecked(item));
    }
  }
}

void CMyIDEDlg::sortByColumn(int column) {
  // The batch finds its rows by their places in the list.
  if (column < 0 || refuseWhileConverting()) return;
  conversion_->fileList().sortByColumn(column);
}

void CMyIDEDlg::applyRememberedChoices(const appfiles::RememberedChoices& remembered) {
  // The format list is filled once the set-up's posted refills run, with this choice selected.
  if (remembered.presetName) state_.rememberedAudioPreset = *remembered.presetName;
  // The language applied next sets both View marks and the list's lines.
  if (remembered.gridLinesShown) state_.gridLinesShown = *remembered.gridLinesShown;
  if (remembered.toolbarShown && !*remembered.toolbarShown) showToolbar(false);
}

}  // namespace ui
