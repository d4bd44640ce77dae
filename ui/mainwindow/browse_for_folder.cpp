/*
 * Asks the owner for a folder and keeps the answer only if it is a directory; a cancelled or
 * refused choice leaves the earlier path standing.
 */
#include "ui/mainwindow/browse_for_folder.h"

#include "platform/files.h"

namespace ui {

CBrowseForFolder::CBrowseForFolder(Prompter& owner, std::string title, std::string startFolder)
    : owner_(owner), title_(std::move(title)), startFolder_(std::move(startFolder)) {}

bool CBrowseForFolder::browse() {
  std::optional<std::string> chosen = owner_.chooseFolder(title_, startFolder_);
  if (!chosen || !platform::isDirectory(*chosen)) return false;
  chosenPath_ = *chosen;
  return true;
}

}  // namespace ui
