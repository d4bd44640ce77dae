#pragma once
// The menu a right-click on the file list opens: the Edit commands and Remove Files, under the
// same commands and texts as in the menu bar, so that choosing one runs the menu bar's command.

#include <functional>
#include <memory>

#include <wx/listctrl.h>
#include <wx/menu.h>

#include "appfiles/application_files.h"
#include "ui/mainwindow/ui_thread.h"

namespace ui {

// The menu in the current interface language.
std::unique_ptr<wxMenu> fileListContextMenu(const appfiles::ApplicationFiles& files);

// Opens the menu on a right-click (or the menu key) anywhere in the list.
class FileListMenu {
 public:
  // How a menu is shown over the list; tests replace the toolkit's pop-up.
  using MenuShower = std::function<void(wxMenu& menu)>;

  // The list and the files must outlive this object.
  FileListMenu(wxListCtrl& list, const appfiles::ApplicationFiles& files);
  ~FileListMenu();

  FileListMenu(const FileListMenu&) = delete;
  FileListMenu& operator=(const FileListMenu&) = delete;

  void setMenuShower(MenuShower shower) { shower_ = std::move(shower); }

 private:
  void onContextMenu(wxContextMenuEvent& event);

  wxListCtrl& list_;
  const appfiles::ApplicationFiles& files_;
  MenuShower shower_;
  bool menuPending_ = false;
  Liveness liveness_;  // the menu posted for a right-click is dropped with this object
};

}  // namespace ui
