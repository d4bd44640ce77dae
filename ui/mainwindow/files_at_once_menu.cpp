/*
 * Builds a submenu of radio items from kChoices and keeps choice_, the stored setting and the
 * radio mark in step. A click goes through choose(), which takes the choice over, stores it and
 * moves the mark; loadStoredChoice() goes the other way, from the stored setting to the mark.
 */
#include "ui/mainwindow/files_at_once_menu.h"

#include <thread>

#include "appfiles/batch_texts.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

using appfiles::FilesAtOnce;

struct Choice {
  FilesAtOnce choice;
  int command;
  const char* label;  // the numbers read the same in every language
};
// items_ is filled in this order, and showTexts() relabels items_.back(), so the per-core entry
// has to stay last.
constexpr std::array<Choice, 4> kChoices{{
    {FilesAtOnce::One, ID_FILES_AT_ONCE_1, "1"},
    {FilesAtOnce::Two, ID_FILES_AT_ONCE_2, "2"},
    {FilesAtOnce::Four, ID_FILES_AT_ONCE_4, "4"},
    {FilesAtOnce::OnePerCore, ID_FILES_AT_ONCE_PER_CORE, "One per Core"},
}};

}  // namespace

FilesAtOnceMenu::FilesAtOnceMenu(wxFrame& window, wxMenu& active,
                                 const appfiles::ApplicationFiles& files)
    : files_(files) {
  // Once appended, the submenu belongs to the menu, which deletes it.
  auto* submenu = new wxMenu;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    const Choice& choice = kChoices[i];
    items_[i] = submenu->AppendRadioItem(menuItemId(choice.command), choice.label);
    window.Bind(
        wxEVT_MENU, [this, choice](wxCommandEvent&) { choose(choice.choice); },
        menuItemId(choice.command));
  }
  active.AppendSeparator();
  submenu_ = active.AppendSubMenu(submenu, "Files at Once");
  showCheckMark();
}

void FilesAtOnceMenu::loadStoredChoice() {
  choice_ = appfiles::readFilesAtOnce(files_);
  showCheckMark();
}

void FilesAtOnceMenu::showTexts() {
  const appfiles::BatchTexts texts = appfiles::readBatchTexts(files_);
  submenu_->SetItemLabel(fromUtf8(texts.filesAtOnceMenu));
  items_.back()->SetItemLabel(fromUtf8(texts.onePerCoreItem));
  // A new label may take the radio mark with it.
  showCheckMark();
}

int FilesAtOnceMenu::filesAtOnce() const {
  // hardware_concurrency() may return 0 when the number of cores is not known, and that 0 is
  // passed on as it is.
  return appfiles::filesAtOnceCount(choice_, std::thread::hardware_concurrency());
}

void FilesAtOnceMenu::choose(FilesAtOnce choice) {
  choice_ = choice;
  // A choice that cannot be stored still holds for this run, as the output folder does.
  appfiles::storeFilesAtOnce(files_, choice);
  showCheckMark();
}

void FilesAtOnceMenu::showCheckMark() {
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    // Checking one radio item unchecks the others of its group.
    if (kChoices[i].choice == choice_) items_[i]->Check(true);
  }
}

}  // namespace ui
