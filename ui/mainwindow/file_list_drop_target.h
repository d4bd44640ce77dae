/*
 * Turns a drop into one call of the handler with all the dropped names as UTF-8 strings, in the
 * order the toolkit gives them.
 */
#pragma once
// Files and folders dropped on the file list.

#include <functional>
#include <string>
#include <vector>

#include <wx/dnd.h>

namespace ui {

class FileListDropTarget : public wxFileDropTarget {
 public:
  using Handler = std::function<void(const std::vector<std::string>& paths)>;
  explicit FileListDropTarget(Handler handler) : handler_(std::move(handler)) {}

  // The drop point plays no part, and the drop is reported as accepted whatever the handler does.
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& name : names) paths.emplace_back(name.utf8_str());
    handler_(paths);
    return true;
  }

 private:
  Handler handler_;
};

}  // namespace ui
