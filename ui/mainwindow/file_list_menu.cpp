#include "ui/mainwindow/file_list_menu.h"

#include "appfiles/interface_texts.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/ui_text.h"
#include "ui/mainwindow/ui_thread.h"

namespace ui {

namespace {

struct MenuEntry {
  int command;
  const appfiles::TextKey* text;
};

constexpr MenuEntry kEditEntries[] = {
    {ID_EDIT_CLEAR_ALL, &appfiles::texts::kClearAllItem},
    {ID_EDIT_CHECK_ALL, &appfiles::texts::kCheckAllItem},
    {ID_EDIT_UNCHECK_ALL, &appfiles::texts::kUncheckAllItem},
    {ID_EDIT_INVERT_CHECK, &appfiles::texts::kInvertCheckItem},
};
constexpr MenuEntry kRemoveEntry{ID_FILE_REMOVE, &appfiles::texts::kRemoveFilesItem};

void append(wxMenu& menu, const appfiles::ApplicationFiles& files, const MenuEntry& entry) {
  menu.Append(menuItemId(entry.command), interfaceText(files, *entry.text));
}

}  // namespace

std::unique_ptr<wxMenu> fileListContextMenu(const appfiles::ApplicationFiles& files) {
  auto menu = std::make_unique<wxMenu>();
  for (const MenuEntry& entry : kEditEntries) append(*menu, files, entry);
  menu->AppendSeparator();
  append(*menu, files, kRemoveEntry);
  return menu;
}

FileListMenu::FileListMenu(wxListCtrl& list, const appfiles::ApplicationFiles& files)
    : list_(list), files_(files), shower_([this](wxMenu& menu) { list_.PopupMenu(&menu); }) {
  // A context-menu event rises from the list's rows and header to the list control.
  list_.Bind(wxEVT_CONTEXT_MENU, &FileListMenu::onContextMenu, this);
}

FileListMenu::~FileListMenu() {
  list_.Unbind(wxEVT_CONTEXT_MENU, &FileListMenu::onContextMenu, this);
}

void FileListMenu::onContextMenu(wxContextMenuEvent&) {
  // The generic list and the toolkit each report the same right-click; both reports arrive in
  // the handling of one button press, so one menu is shown once that handling is over.
  if (menuPending_) return;
  menuPending_ = true;
  postToUiThread(liveness_.token(), [this] {
    menuPending_ = false;
    // The chosen command goes from the list up to the window, as a menu bar command does.
    std::unique_ptr<wxMenu> menu = fileListContextMenu(files_);
    shower_(*menu);
  });
}

}  // namespace ui
