#include "ui/mainwindow/output_choices_menu.h"

#include "appfiles/interface_texts.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

using appfiles::IfOutputExists;

struct Choice {
  IfOutputExists choice;
  int command;
  const appfiles::TextKey* label;
  core::ExistingOutputPolicy policy;
};
constexpr std::array<Choice, 3> kChoices{{
    {IfOutputExists::Number, ID_IF_EXISTS_NUMBER, &appfiles::texts::kExistsNumberItem,
     core::ExistingOutputPolicy::Number},
    {IfOutputExists::Skip, ID_IF_EXISTS_SKIP, &appfiles::texts::kExistsSkipItem,
     core::ExistingOutputPolicy::Skip},
    {IfOutputExists::Overwrite, ID_IF_EXISTS_OVERWRITE, &appfiles::texts::kExistsOverwriteItem,
     core::ExistingOutputPolicy::Overwrite},
}};

}  // namespace

OutputChoicesMenu::OutputChoicesMenu(wxFrame& window, wxMenu& active,
                                     const appfiles::ApplicationFiles& files)
    : files_(files) {
  keepItem_ = active.AppendCheckItem(menuItemId(ID_KEEP_FOLDER_STRUCTURE), "Keep Folder Structure");
  window.Bind(
      wxEVT_MENU, [this](wxCommandEvent& event) { chooseKeepFolderStructure(event.IsChecked()); },
      menuItemId(ID_KEEP_FOLDER_STRUCTURE));
  auto* submenu = new wxMenu;
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    const Choice& choice = kChoices[i];
    items_[i] =
        submenu->AppendRadioItem(menuItemId(choice.command), interfaceText(files_, *choice.label));
    window.Bind(
        wxEVT_MENU, [this, choice](wxCommandEvent&) { chooseIfOutputExists(choice.choice); },
        menuItemId(choice.command));
  }
  submenu_ = active.AppendSubMenu(submenu, "When the Output Exists");
  folderArtItem_ = active.AppendCheckItem(menuItemId(ID_EMBED_FOLDER_ART), "Embed Folder Art");
  window.Bind(
      wxEVT_MENU, [this](wxCommandEvent& event) { chooseEmbedFolderArt(event.IsChecked()); },
      menuItemId(ID_EMBED_FOLDER_ART));
  showCheckMarks();
}

std::optional<std::string> OutputChoicesMenu::loadStoredChoices() {
  keepFolderStructure_ = appfiles::readKeepFolderStructure(files_);
  ifOutputExists_ = appfiles::readIfOutputExists(files_);
  embedFolderArt_ = appfiles::readEmbedFolderArt(files_);
  showCheckMarks();
  naming_ = appfiles::readOutputNaming(files_);
  core::NamePatternParse parsed = core::NamePattern::parse(naming_.pattern);
  if (parsed.pattern) {
    namePattern_ = std::move(*parsed.pattern);
    return std::nullopt;
  }
  const std::string problem = files_.optionsFilePath + ": the name pattern \"" + naming_.pattern +
                              "\" is left out: " + parsed.error +
                              "; outputs take their source's "
                              "name";
  naming_.pattern = appfiles::kDefaultNamePatternText;
  namePattern_ = core::NamePattern();
  return problem;
}

void OutputChoicesMenu::chooseNaming(const appfiles::OutputNaming& naming) {
  core::NamePatternParse parsed = core::NamePattern::parse(naming.pattern);
  if (!parsed.pattern) return;
  naming_ = naming;
  namePattern_ = std::move(*parsed.pattern);
  appfiles::storeOutputNaming(files_, naming_);
}

void OutputChoicesMenu::showTexts() {
  keepItem_->SetItemLabel(interfaceText(files_, appfiles::texts::kKeepStructureItem));
  submenu_->SetItemLabel(interfaceText(files_, appfiles::texts::kIfOutputExistsMenu));
  folderArtItem_->SetItemLabel(interfaceText(files_, appfiles::texts::kEmbedFolderArtItem));
  for (std::size_t i = 0; i < kChoices.size(); ++i)
    items_[i]->SetItemLabel(interfaceText(files_, *kChoices[i].label));
  // A new label may take the marks with it.
  showCheckMarks();
}

core::ExistingOutputPolicy OutputChoicesMenu::existingOutputPolicy() const {
  for (const Choice& choice : kChoices) {
    if (choice.choice == ifOutputExists_) return choice.policy;
  }
  return core::ExistingOutputPolicy::Number;
}

void OutputChoicesMenu::chooseKeepFolderStructure(bool keep) {
  keepFolderStructure_ = keep;
  // A choice that cannot be stored still holds for this run, as the output folder does.
  appfiles::storeKeepFolderStructure(files_, keep);
  showCheckMarks();
}

void OutputChoicesMenu::chooseEmbedFolderArt(bool embed) {
  embedFolderArt_ = embed;
  appfiles::storeEmbedFolderArt(files_, embed);
  showCheckMarks();
}

void OutputChoicesMenu::chooseIfOutputExists(IfOutputExists choice) {
  ifOutputExists_ = choice;
  appfiles::storeIfOutputExists(files_, choice);
  showCheckMarks();
}

void OutputChoicesMenu::showCheckMarks() {
  keepItem_->Check(keepFolderStructure_);
  folderArtItem_->Check(embedFolderArt_);
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    if (kChoices[i].choice == ifOutputExists_) items_[i]->Check(true);
  }
}

}  // namespace ui
