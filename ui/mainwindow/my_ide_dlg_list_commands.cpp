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

std::vector<int> CMyIDEDlg::selectedRows() const {
  std::vector<int> rows;
  for (long item = fileList_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
       item = fileList_->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    rows.push_back(static_cast<int>(item));
  }
  return rows;
}

void CMyIDEDlg::removeSelectedEntries() {
  if (refuseWhileConverting()) return;
  adder_->forget(conversion_->fileList().removeRows(selectedRows()));
}

void CMyIDEDlg::selectAllEntries() {
  fileList_->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void CMyIDEDlg::toggleSelectedChecks() {
  conversion_->fileList().invertChecks(selectedRows());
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
  quitQuestion_->setAsking(remembered.askBeforeQuitting.value_or(true));
}

}  // namespace ui
