#pragma once
// What the window tests, and the programs that drive the window as they do, reach of the main
// window beyond its commands: the parts it keeps to itself.

#include <functional>
#include <string>

#include "ui/mainwindow/my_ide_dlg.h"

namespace ui {

class MainWindowProbe {
 public:
  // The window must outlive the probe.
  explicit MainWindowProbe(CMyIDEDlg& window) : window_(window) {}

  const MainWindowState& state() const { return window_.state_; }
  // Adding files, off the window's thread.
  FileAdder& adder() { return *window_.adder_; }
  // The file list's right-click menu (tests replace how it is shown).
  FileListMenu& fileListMenu() { return *window_.listMenu_; }
  // The file list as the batch sees it, and convert and stop.
  ConversionController& conversion() { return *window_.conversion_; }
  // How the output folder is shown in the desktop's file manager.
  void setFolderOpener(std::function<void(const std::string& folder)> opener) {
    window_.folderOpener_ = std::move(opener);
  }

 private:
  CMyIDEDlg& window_;
};

}  // namespace ui
