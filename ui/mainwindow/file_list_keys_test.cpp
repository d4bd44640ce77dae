/*
 * Runs a table of key codes and modifiers through fileListKeyCommand and expects a command, or
 * nullopt for a key press that is not the list's own.
 */
#include "ui/mainwindow/file_list_keys.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(FileListKeyCommand, TheListsKeysWithTheirModifiers) {
  using Command = FileListKeyCommand;
  // Shift is ignored for Delete and Space, so Shift+Delete still removes, but Ctrl+A has to match
  // exactly: Ctrl+Shift+A gives no command.
  struct Case {
    int key;
    int modifiers;
    std::optional<Command> expected;
  } cases[] = {
      {WXK_DELETE, wxMOD_NONE, Command::RemoveSelected},
      {WXK_NUMPAD_DELETE, wxMOD_NONE, Command::RemoveSelected},
      {WXK_DELETE, wxMOD_SHIFT, Command::RemoveSelected},
      {WXK_DELETE, wxMOD_CONTROL, std::nullopt},
      {WXK_BACK, wxMOD_NONE, std::nullopt},
      {'A', wxMOD_CONTROL, Command::SelectAll},
      {'a', wxMOD_CONTROL, Command::SelectAll},
      {'A', wxMOD_NONE, std::nullopt},
      {'A', wxMOD_CONTROL | wxMOD_SHIFT, std::nullopt},
      {'A', wxMOD_ALT, std::nullopt},
      {WXK_SPACE, wxMOD_NONE, Command::ToggleSelectedChecks},
      {WXK_NUMPAD_SPACE, wxMOD_NONE, Command::ToggleSelectedChecks},
      {WXK_SPACE, wxMOD_CONTROL, std::nullopt},
      {WXK_RETURN, wxMOD_NONE, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileListKeyCommand(c.key, c.modifiers), c.expected)
        << "key " << c.key << " modifiers " << c.modifiers;
  }
}

}  // namespace
}  // namespace ui
