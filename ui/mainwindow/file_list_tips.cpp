/*
 * Keeps the tooltip of the rows' window in step with the mouse: each move is turned into a row and
 * column, tipAt_ is asked for the text, and show() passes it on. Leaving the window, or pointing
 * at no cell, clears the tip.
 */
#include "ui/mainwindow/file_list_tips.h"

#include <type_traits>

#include <wx/scrolwin.h>

#include "ui/mainwindow/ui_text.h"

namespace ui {

namespace {

// The generic list scrolls its rows' window as a scroll helper; a native list is no scroll helper
// and draws its rows itself.
template <typename List>
wxWindow& rowsWindowOf(List& list) {
  // The test needs a template: the branch not taken is then never instantiated, so a list type
  // without GetTargetWindow still compiles.
  if constexpr (std::is_base_of_v<wxScrollHelperBase, List>) {
    if (wxWindow* rows = list.GetTargetWindow()) return *rows;
  }
  return list;
}

}  // namespace

wxWindow& listRowsWindow(wxListCtrl& list) {
  return rowsWindowOf(list);
}

FileListTips::FileListTips(wxListCtrl& list, TipAt tipAt)
    : list_(list), rows_(listRowsWindow(list)), tipAt_(std::move(tipAt)) {
  rows_.Bind(wxEVT_MOTION, &FileListTips::onMotion, this);
  rows_.Bind(wxEVT_LEAVE_WINDOW, &FileListTips::onLeave, this);
}

FileListTips::~FileListTips() {
  rows_.Unbind(wxEVT_MOTION, &FileListTips::onMotion, this);
  rows_.Unbind(wxEVT_LEAVE_WINDOW, &FileListTips::onLeave, this);
}

void FileListTips::onMotion(wxMouseEvent& event) {
  event.Skip();
  const wxPoint point = event.GetPosition();
  int flags = 0;
  const long row = list_.HitTest(point, flags);
  std::string tip;
  if (row != wxNOT_FOUND) {
    for (int column = 0; column < list_.GetColumnCount(); ++column) {
      wxRect cell;
      // HitTest has already settled the row, so only the horizontal position is compared.
      if (list_.GetSubItemRect(row, column, cell) && point.x >= cell.GetLeft() &&
          point.x <= cell.GetRight()) {
        tip = tipAt_(static_cast<int>(row), column);
        break;
      }
    }
  }
  show(tip);
}

void FileListTips::onLeave(wxMouseEvent& event) {
  event.Skip();
  show({});
}

void FileListTips::show(const std::string& tip) {
  // Moves within one cell give the same text again and must not set the tooltip anew each time.
  if (tip == shown_) return;
  shown_ = tip;
  if (tip.empty()) {
    rows_.UnsetToolTip();
  } else {
    rows_.SetToolTip(fromUtf8(tip));
  }
}

}  // namespace ui
