/*
 * Converts a UTF-8 folder path to the toolkit's string and launches the default application on it.
 */
#include "ui/mainwindow/folder_opener.h"

#include <wx/filename.h>
#include <wx/utils.h>

namespace ui {

void openFolderInFileManager(const std::string& folder) {
  wxString target = folder.empty() ? wxGetHomeDir() : wxString::FromUTF8(folder);
  wxLaunchDefaultApplication(target);
}

}  // namespace ui
