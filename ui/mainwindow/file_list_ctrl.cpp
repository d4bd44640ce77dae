/*
 * Draws a list without keeping its rows: text and check marks are asked of the ListRows given to
 * showRows, and clicks and CheckItem write their marks back to it. While there are no rows, cells
 * are empty and nothing is checked.
 */
#include "ui/mainwindow/file_list_ctrl.h"

#include "ui/mainwindow/check_box_cache.h"

namespace ui {

FileListCtrl::FileListCtrl(wxWindow* parent, wxWindowID id, long style)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style | wxLC_REPORT | wxLC_VIRTUAL) {
  // A click on a check box checks the control's own copy of the row and then tells of it.
  Bind(wxEVT_LIST_ITEM_CHECKED, &FileListCtrl::takeClickedCheck, this);
  Bind(wxEVT_LIST_ITEM_UNCHECKED, &FileListCtrl::takeClickedCheck, this);
  cacheCheckBoxDrawing();
  Bind(wxEVT_SYS_COLOUR_CHANGED, [](wxSysColourChangedEvent& event) {
    forgetDrawnCheckBoxes();
    event.Skip();
  });
}

void FileListCtrl::showRows(ListRows* rows) {
  rows_ = rows;
  // Otherwise the control would go on drawing the old number of rows, all blank.
  if (!rows_) SetItemCount(0);
}

bool FileListCtrl::IsItemChecked(long item) const {
  return OnGetItemIsChecked(item);
}

void FileListCtrl::CheckItem(long item, bool check) {
  if (!rows_ || item < 0 || item >= GetItemCount()) return;
  rows_->setChecked(item, check);
  // The mark changed in the owner's data, so the control has to be told to draw the row again.
  RefreshItem(item);
}

wxString FileListCtrl::OnGetItemText(long item, long column) const {
  return rows_ ? rows_->cellText(item, static_cast<int>(column)) : wxString();
}

bool FileListCtrl::OnGetItemIsChecked(long item) const {
  return rows_ && item >= 0 && item < GetItemCount() && rows_->isChecked(item);
}

void FileListCtrl::takeClickedCheck(wxListEvent& event) {
  event.Skip();
  const long item = event.GetIndex();
  if (rows_ && item >= 0 && item < GetItemCount()) {
    // The mark is set from the event's type and not toggled, so a repeated event does no harm.
    rows_->setChecked(item, event.GetEventType() == wxEVT_LIST_ITEM_CHECKED);
  }
}

}  // namespace ui
