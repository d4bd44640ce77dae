#pragma once
// Showing a folder in the desktop's file manager.

#include <string>

namespace ui {

// Hands `folder` to the desktop's default application for folders, as one argument and without a
// shell. An empty text opens the home folder.
void openFolderInFileManager(const std::string& folder);

}  // namespace ui
