#pragma once
// Keeps the file list's columns as wide as the list: whenever the room for them changes (the
// window is resized, a scroll bar comes or goes), the two stretching columns take up the
// difference. Widths the user sets by dragging stay until the room changes again.

#include <functional>
#include <vector>

#include <wx/listctrl.h>

#include "ui/mainwindow/placement_tables.h"

namespace ui {

// The widths of the list's columns, left to right.
std::vector<int> columnWidthsOf(const wxListCtrl& list);

class ListColumnFitter {
 public:
  // The list must outlive this object; `stretch` names the stretching columns at each fit.
  ListColumnFitter(wxListCtrl& list, std::function<StretchColumns()> stretch);
  ~ListColumnFitter();

  ListColumnFitter(const ListColumnFitter&) = delete;
  ListColumnFitter& operator=(const ListColumnFitter&) = delete;

  // Widths remembered from the last run: the first room the shown list has is taken as theirs,
  // so they come back as they were; later changes of room are fitted as usual.
  void keepWidthsAtFirstShow() { keepFirstWidths_ = true; }

  // Fits the columns to the room the list has now.
  void fit();

  // Widens a column that does not stretch towards `wanted`, as far as the stretching columns can
  // give way without going below their minimums; the list never grows wider than its window.
  void widenWithinRoom(int column, int wanted);

  // The least room in which every column is as wide as its text: the other columns as they are,
  // the two stretching ones at their minimums.
  int leastRoom() const;

 private:
  void onChange(wxEvent& event);

  wxListCtrl& list_;
  std::function<StretchColumns()> stretch_;
  int fittedWidth_ = -1;  // the room the columns were last fitted to; none before the first
  bool keepFirstWidths_ = false;
};

}  // namespace ui
