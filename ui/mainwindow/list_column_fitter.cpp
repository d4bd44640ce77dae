#include "ui/mainwindow/list_column_fitter.h"

#include <algorithm>

namespace ui {

std::vector<int> columnWidthsOf(const wxListCtrl& list) {
  std::vector<int> widths;
  for (int column = 0; column < list.GetColumnCount(); ++column) {
    widths.push_back(list.GetColumnWidth(column));
  }
  return widths;
}

ListColumnFitter::ListColumnFitter(wxListCtrl& list, std::function<StretchColumns()> stretch)
    : list_(list), stretch_(std::move(stretch)) {
  // The size event tells of a new window size; a scroll bar that comes or goes changes the room
  // without one, which the idle check finds.
  list_.Bind(wxEVT_SIZE, &ListColumnFitter::onChange, this);
  list_.Bind(wxEVT_IDLE, &ListColumnFitter::onChange, this);
}

ListColumnFitter::~ListColumnFitter() {
  list_.Unbind(wxEVT_SIZE, &ListColumnFitter::onChange, this);
  list_.Unbind(wxEVT_IDLE, &ListColumnFitter::onChange, this);
}

void ListColumnFitter::onChange(wxEvent& event) {
  event.Skip();
  // Before the list is on the screen its size is not yet the one the user will see.
  if (!list_.IsShownOnScreen()) return;
  const int room = list_.GetClientSize().x;
  if (room == fittedWidth_) return;
  if (fittedWidth_ < 0 && keepFirstWidths_) {
    fittedWidth_ = room;
    return;
  }
  fit();
}

int ListColumnFitter::leastRoom() const {
  const std::vector<int> widths = columnWidthsOf(list_);
  const StretchColumns stretch = stretch_();
  int room = 0;
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    room += column == stretch.first    ? stretch.firstMinimum
            : column == stretch.second ? stretch.secondMinimum
                                       : widths[column];
  }
  return room;
}

void ListColumnFitter::widenWithinRoom(int column, int wanted) {
  if (column < 0 || column >= list_.GetColumnCount()) return;
  const int current = list_.GetColumnWidth(column);
  const int spare = list_.GetClientSize().x - leastRoom();
  const int widened = current + std::clamp(wanted - current, 0, std::max(spare, 0));
  if (widened == current) return;
  list_.SetColumnWidth(column, widened);
  fit();
}

void ListColumnFitter::fit() {
  const int room = list_.GetClientSize().x;
  fittedWidth_ = room;
  if (room <= 0) return;
  const std::vector<int> before = columnWidthsOf(list_);
  const std::vector<int> after = columnWidthsFilling(before, room, stretch_());
  for (int column = 0; column < static_cast<int>(after.size()); ++column) {
    if (after[column] != before[column]) list_.SetColumnWidth(column, after[column]);
  }
}

}  // namespace ui
