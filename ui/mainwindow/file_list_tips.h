#pragma once
// A tooltip over the file list that follows the row under the pointer: the full path behind the
// name the cell shows.

#include <functional>
#include <string>

#include <wx/listctrl.h>

namespace ui {

// The window that draws the list's rows and receives the mouse over them, in whose coordinates
// the list's hit test works: the generic list's scrolled window below its header, or a native
// list itself.
wxWindow& listRowsWindow(wxListCtrl& list);

class FileListPathTips {
 public:
  // The path for a row and column; empty for none.
  using PathAt = std::function<std::string(int row, int column)>;

  // The list must outlive this object.
  FileListPathTips(wxListCtrl& list, PathAt pathAt);
  ~FileListPathTips();

  FileListPathTips(const FileListPathTips&) = delete;
  FileListPathTips& operator=(const FileListPathTips&) = delete;

 private:
  void onMotion(wxMouseEvent& event);
  void onLeave(wxMouseEvent& event);
  void show(const std::string& path);

  wxListCtrl& list_;
  wxWindow& rows_;
  PathAt pathAt_;
  std::string shown_;
};

}  // namespace ui
