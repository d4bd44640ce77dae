#pragma once
// Active > Files at Once: how many files the next batch converts at the same time (1, 2, 4 or one
// per core), remembered in options.ini. A change during a batch applies to the next batch: the
// running one keeps the number it started with.

#include <array>

#include <wx/frame.h>
#include <wx/menu.h>

#include "appfiles/application_files.h"
#include "appfiles/files_at_once.h"
#include "ui/mainwindow/main_window_ids.h"

namespace ui {

class FilesAtOnceMenu {
 public:
  // Appends the submenu to `active` and handles its commands on `window`; all three must outlive
  // this object. Until loadStoredChoice() the choice is one file at a time.
  FilesAtOnceMenu(wxFrame& window, wxMenu& active, const appfiles::ApplicationFiles& files);

  // The stored choice, read once options.ini has been prepared.
  void loadStoredChoice();
  // The submenu's texts in the current language.
  void showTexts();

  appfiles::FilesAtOnce choice() const { return choice_; }
  // The number of files for the next batch.
  int filesAtOnce() const;

 private:
  void choose(appfiles::FilesAtOnce choice);
  void showCheckMark();

  const appfiles::ApplicationFiles& files_;
  appfiles::FilesAtOnce choice_ = appfiles::FilesAtOnce::One;
  wxMenuItem* submenu_ = nullptr;
  std::array<wxMenuItem*, 4> items_{};  // in the order of appfiles::FilesAtOnce
};

}  // namespace ui
