#pragma once
// The keys the file list answers beyond the toolkit's own: Delete removes the selected rows,
// Ctrl+A selects every row, Space turns the checks of the selected rows.

#include <functional>
#include <optional>

#include <wx/event.h>
#include <wx/listctrl.h>

namespace ui {

enum class FileListKeyCommand { RemoveSelected, SelectAll, ToggleSelectedChecks };

// The command of a key pressed in the list (a toolkit key code and its wxMOD_ modifiers).
std::optional<FileListKeyCommand> fileListKeyCommand(int keyCode, int modifiers);

// Catches those keys in the list before the toolkit's own handling and hands them on.
class FileListKeys {
 public:
  using Handler = std::function<void(FileListKeyCommand)>;
  // The list must outlive this object.
  FileListKeys(wxListCtrl& list, Handler handler);
  ~FileListKeys();

  FileListKeys(const FileListKeys&) = delete;
  FileListKeys& operator=(const FileListKeys&) = delete;

 private:
  void onKeyDown(wxKeyEvent& event);

  wxListCtrl& list_;
  Handler handler_;
};

}  // namespace ui
