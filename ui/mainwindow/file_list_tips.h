#pragma once
// A tooltip over the file list that follows the cell under the pointer: the full path behind the
// name the cell shows, or the whole of a message the column is too narrow for.

#include <functional>
#include <string>

#include <wx/listctrl.h>

namespace ui {

// The window that draws the list's rows and receives the mouse over them, in whose coordinates
// the list's hit test works: the generic list's scrolled window below its header, or a native
// list itself.
wxWindow& listRowsWindow(wxListCtrl& list);

class FileListTips {
 public:
  // The tip for a row and column; empty for none.
  using TipAt = std::function<std::string(int row, int column)>;

  // The list must outlive this object.
  FileListTips(wxListCtrl& list, TipAt tipAt);
  ~FileListTips();

  FileListTips(const FileListTips&) = delete;
  FileListTips& operator=(const FileListTips&) = delete;

 private:
  void onMotion(wxMouseEvent& event);
  void onLeave(wxMouseEvent& event);
  void show(const std::string& tip);

  wxListCtrl& list_;
  wxWindow& rows_;
  TipAt tipAt_;
  std::string shown_;
};

}  // namespace ui
