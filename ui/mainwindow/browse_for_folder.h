#pragma once
// The folder picker of the Browse command: an instruction title, a modal picker, and the chosen
// path. Only folders of the file system are ever returned.

#include <string>

#include "ui/mainwindow/prompter.h"

namespace ui {

class CBrowseForFolder {
 public:
  // `owner` shows the picker on behalf of its window.
  CBrowseForFolder(Prompter& owner, std::string title, std::string startFolder = {});

  // Shows the picker; true when the user chose a folder.
  bool browse();
  // The folder of the last successful choice, empty otherwise.
  const std::string& chosenPath() const { return chosenPath_; }

 private:
  Prompter& owner_;
  const std::string title_;
  const std::string startFolder_;
  std::string chosenPath_;
};

}  // namespace ui
