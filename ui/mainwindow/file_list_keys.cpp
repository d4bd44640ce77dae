#include "ui/mainwindow/file_list_keys.h"

namespace ui {

std::optional<FileListKeyCommand> fileListKeyCommand(int keyCode, int modifiers) {
  // Shift alone does not change these keys' meaning; any other modifier does.
  const int others = modifiers & ~wxMOD_SHIFT;
  if ((keyCode == WXK_DELETE || keyCode == WXK_NUMPAD_DELETE) && others == wxMOD_NONE) {
    return FileListKeyCommand::RemoveSelected;
  }
  if ((keyCode == 'A' || keyCode == 'a') && modifiers == wxMOD_CONTROL) {
    return FileListKeyCommand::SelectAll;
  }
  if ((keyCode == WXK_SPACE || keyCode == WXK_NUMPAD_SPACE) && others == wxMOD_NONE) {
    return FileListKeyCommand::ToggleSelectedChecks;
  }
  return std::nullopt;
}

FileListKeys::FileListKeys(wxListCtrl& list, Handler handler)
    : list_(list), handler_(std::move(handler)) {
  // The generic list passes its rows' key presses on to the list control first, and a native list
  // gets them itself, so the list control sees them either way.
  list_.Bind(wxEVT_KEY_DOWN, &FileListKeys::onKeyDown, this);
}

FileListKeys::~FileListKeys() {
  list_.Unbind(wxEVT_KEY_DOWN, &FileListKeys::onKeyDown, this);
}

void FileListKeys::onKeyDown(wxKeyEvent& event) {
  const std::optional<FileListKeyCommand> command =
      fileListKeyCommand(event.GetKeyCode(), event.GetModifiers());
  if (!command) {
    event.Skip();
    return;
  }
  handler_(*command);
}

}  // namespace ui
