/*
 * Offers the choices about output files as check and radio items of a menu and passes each change
 * on to be stored. Two tables drive it: the on/off items with their read and store functions, and
 * the ways of treating a taken name. The constructor builds the items with built-in defaults,
 * loadStoredChoices() replaces these with the stored values, and showTexts() relabels the items.
 * The marks are redrawn from the members each time, so the members hold the state and the menu
 * only shows it.
 */
#include "ui/mainwindow/output_choices_menu.h"

#include "appfiles/interface_texts.h"
#include "appfiles/loudness_choices.h"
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
// items_ is filled and read by the same index as this table, so a row added here needs a larger
// items_ too.
constexpr std::array<Choice, 3> kChoices{{
    {IfOutputExists::Number, ID_IF_EXISTS_NUMBER, &appfiles::texts::kExistsNumberItem,
     core::ExistingOutputPolicy::Number},
    {IfOutputExists::Skip, ID_IF_EXISTS_SKIP, &appfiles::texts::kExistsSkipItem,
     core::ExistingOutputPolicy::Skip},
    {IfOutputExists::Overwrite, ID_IF_EXISTS_OVERWRITE, &appfiles::texts::kExistsOverwriteItem,
     core::ExistingOutputPolicy::Overwrite},
}};

}  // namespace

// The rows of onOff_ must stand in the order of the indices kKeepStructure to kNormalize, since
// the accessors and chooseOnOff() find them by position. Their item pointers are null until
// appendOnOff has run for each row, so the marks are shown last.
OutputChoicesMenu::OutputChoicesMenu(wxFrame& window, wxMenu& active,
                                     const appfiles::ApplicationFiles& files)
    : files_(files),
      onOff_{{
          {ID_KEEP_FOLDER_STRUCTURE, &appfiles::texts::kKeepStructureItem,
           appfiles::readKeepFolderStructure, appfiles::storeKeepFolderStructure, false, nullptr},
          {ID_EMBED_FOLDER_ART, &appfiles::texts::kEmbedFolderArtItem, appfiles::readEmbedFolderArt,
           appfiles::storeEmbedFolderArt, true, nullptr},
          {ID_BESIDE_SOURCE, &appfiles::texts::kBesideSourceItem, appfiles::readOutputBesideSource,
           appfiles::storeOutputBesideSource, false, nullptr},
          {ID_TRASH_ORIGINALS, &appfiles::texts::kTrashOriginalsItem, appfiles::readTrashOriginals,
           appfiles::storeTrashOriginals, false, nullptr},
          {ID_REPLAYGAIN, &appfiles::texts::kReplayGainItem, appfiles::readReplayGain,
           appfiles::storeReplayGain, false, nullptr},
          {ID_NORMALIZE, &appfiles::texts::kNormalizeItem, appfiles::readNormalize,
           appfiles::storeNormalize, false, nullptr},
      }} {
  auto appendOnOff = [&](std::size_t i) {
    OnOffItem& choice = onOff_[i];
    choice.item =
        active.AppendCheckItem(menuItemId(choice.command), interfaceText(files_, *choice.label));
    // IsChecked() gives the state after the click: wxWidgets has already toggled the item.
    window.Bind(
        wxEVT_MENU, [this, i](wxCommandEvent& event) { chooseOnOff(i, event.IsChecked()); },
        menuItemId(choice.command));
  };
  appendOnOff(kKeepStructure);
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
  for (std::size_t i = kKeepStructure + 1; i < onOff_.size(); ++i) appendOnOff(i);
  showCheckMarks();
}

std::optional<std::string> OutputChoicesMenu::loadStoredChoices() {
  ifOutputExists_ = appfiles::readIfOutputExists(files_);
  for (OnOffItem& choice : onOff_) choice.on = choice.read(files_);
  showCheckMarks();
  // The callback must be registered before this call to be told the stored value; it runs even if
  // the value is unchanged.
  if (besideSourceChanged_) besideSourceChanged_(besideSource());
  naming_ = appfiles::readOutputNaming(files_);
  core::NamePatternParse parsed = core::NamePattern::parse(naming_.pattern);
  if (parsed.pattern) {
    namePattern_ = std::move(*parsed.pattern);
    return std::nullopt;
  }
  // Built before the pattern is reset, because it quotes the rejected text. Only the pattern falls
  // back to the default, and nothing is written to the options file here.
  const std::string problem = files_.optionsFilePath + ": the name pattern \"" + naming_.pattern +
                              "\" is left out: " + parsed.error +
                              "; outputs take their source's "
                              "name";
  naming_.pattern = appfiles::kDefaultNamePatternText;
  namePattern_ = core::NamePattern();
  return problem;
}

// Parsed before anything changes, so a pattern that fails leaves both the current and the stored
// naming as they were. naming_ and namePattern_ are replaced together to keep the text and its
// parsed form in step.
void OutputChoicesMenu::chooseNaming(const appfiles::OutputNaming& naming) {
  core::NamePatternParse parsed = core::NamePattern::parse(naming.pattern);
  if (!parsed.pattern) return;
  naming_ = naming;
  namePattern_ = std::move(*parsed.pattern);
  appfiles::storeOutputNaming(files_, naming_);
}

void OutputChoicesMenu::showTexts() {
  submenu_->SetItemLabel(interfaceText(files_, appfiles::texts::kIfOutputExistsMenu));
  for (OnOffItem& choice : onOff_) choice.item->SetItemLabel(interfaceText(files_, *choice.label));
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

void OutputChoicesMenu::chooseOnOff(std::size_t item, bool on) {
  OnOffItem& choice = onOff_[item];
  choice.on = on;
  // A choice that cannot be stored still holds for this run, as the output folder does.
  choice.store(files_, on);
  showCheckMarks();
  // Called after the new value is set, so a callback that asks besideSource() gets the same
  // answer.
  if (item == kBesideSource && besideSourceChanged_) besideSourceChanged_(on);
}

void OutputChoicesMenu::chooseIfOutputExists(IfOutputExists choice) {
  ifOutputExists_ = choice;
  appfiles::storeIfOutputExists(files_, choice);
  showCheckMarks();
}

void OutputChoicesMenu::showCheckMarks() {
  for (OnOffItem& choice : onOff_) choice.item->Check(choice.on);
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    // Checking one radio item unchecks the others of its group.
    if (kChoices[i].choice == ifOutputExists_) items_[i]->Check(true);
  }
}

}  // namespace ui
