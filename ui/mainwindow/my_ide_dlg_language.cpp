// The language commands: every text of the main window from the chosen language file.

#include <array>

#include <wx/menu.h>
#include <wx/tooltip.h>

#include "appfiles/interface_texts.h"
#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/menu_keys.h"
#include "ui/mainwindow/my_ide_dlg.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

namespace {

namespace texts = appfiles::texts;

// The item each "menubutton" text goes to, by its command.
struct MenuTextPlace {
  const appfiles::TextKey* key;
  int command;
};

constexpr MenuTextPlace kMenuTextPlaces[] = {
    {&texts::kAddFilesItem, ID_FILE_ADD},
    {&texts::kAddFolderItem, ID_FILE_ADD_FOLDER},
    {&texts::kRemoveFilesItem, ID_FILE_REMOVE},
    {&texts::kExitItem, ID_FILE_EXIT},
    {&texts::kClearAllItem, ID_EDIT_CLEAR_ALL},
    {&texts::kCheckAllItem, ID_EDIT_CHECK_ALL},
    {&texts::kUncheckAllItem, ID_EDIT_UNCHECK_ALL},
    {&texts::kInvertCheckItem, ID_EDIT_INVERT_CHECK},
    {&texts::kToolbarItem, ID_VIEW_TOOLBAR},
    {&texts::kGridLinesItem, ID_VIEW_GRID_LINES},
    {&texts::kLanguageMenu, ID_VIEW_LANGUAGE_MENU},
    {&texts::kConvertItem, ID_ACTIVE_CONVERT},
    {&texts::kHomePageItem, ID_HELP_HOME_PAGE},
    {&texts::kAboutItem, ID_HELP_ABOUT},
    {&texts::kRemoveSelectedItem, ID_EDIT_REMOVE_SELECTED},
};
// The language items keep their own names, whatever the file says.
static_assert(std::size(kMenuTextPlaces) == texts::kMenuItems.size() - 2);

// The buttons of the "buttonTIPS" texts, in the order of those texts.
constexpr std::array<int, texts::kButtonTips.size()> kTipButtons{
    IDC_ADD_FILES, IDC_REMOVE, IDC_CONVERT, IDC_HOME_PAGE,
    IDC_ABOUT,     IDC_CLOSE,  IDC_BROWSE,  IDC_OPEN_FOLDER};

}  // namespace

void CMyIDEDlg::chooseLanguage(appfiles::Language language) {
  if (selectLanguage(language)) settings_->languageChosen(language);
}

bool CMyIDEDlg::selectLanguage(appfiles::Language language) {
  if (!appfiles::applyLanguageFile(files_, language)) {
    const appfiles::Warning warning = appfiles::languageFileWarning(files_, language);
    // The toolkit has already flipped the chosen item's check mark; put it back.
    applyLanguageCheckMarks();
    prompter_.showMessage(warning.text, warning.caption, MessageIcon::Warning);
    return false;
  }

  formatLabel_->SetLabel(interfaceText(files_, texts::kConvertToLabel));
  folderLabel_->SetLabel(interfaceText(files_, texts::kSaveToLabel));

  conversion_->fileList().showColumnTitles();
  conversion_->fileList().rewordRows();
  // The other language's titles and status words may need wider columns.
  if (conversion_->fileList().widenColumnsToText() && state_.windowReady) columnFitter_->fit();

  wxMenuBar* bar = GetMenuBar();
  for (int menu = 0; menu < static_cast<int>(texts::kMenuTitles.size()); ++menu) {
    bar->SetMenuLabel(menu, withAccessKey(interfaceText(files_, texts::kMenuTitles[menu]),
                                          menuTitleAccessKey(menu)));
  }
  for (const MenuTextPlace& place : kMenuTextPlaces) {
    bar->FindItem(menuItemId(place.command))
        ->SetItemLabel(menuItemLabel(place.command, interfaceText(files_, *place.key)));
  }
  // The language file names the start command; during a batch the item must still say stop.
  conversion_->showConvertLabel();
  conversion_->statusLine().showTexts();
  bar->FindItem(menuItemId(ID_ACTIVE_PRESETS))
      ->SetItemLabel(interfaceText(files_, texts::kPresetsMenuItem));
  bar->FindItem(menuItemId(ID_ACTIVE_OUTPUT_NAMES))
      ->SetItemLabel(interfaceText(files_, texts::kNamesMenuItem));
  filesAtOnce_->showTexts();
  outputChoices_->showTexts();

  // Each button holds one tip, so the tips of an earlier language are gone.
  for (std::size_t tip = 0; tip < kTipButtons.size(); ++tip) {
    const wxString text = interfaceText(files_, texts::kButtonTips[tip]);
    wxWindow* button = FindWindow(kTipButtons[tip]);
    if (text.empty()) {
      button->UnsetToolTip();
    } else {
      button->SetToolTip(text);
    }
  }
  // Tips show after 200 ms and stay 2 s; the colours are the desktop theme's.
  wxToolTip::SetDelay(200);
  wxToolTip::SetAutoPop(2000);
  wxToolTip::SetReshow(40);
  wxToolTip::Enable(true);

  // Replacing an item's text may drop its check mark, so both view marks are set again.
  bar->Check(menuItemId(ID_VIEW_TOOLBAR), state_.toolbarShown);
  bar->Check(menuItemId(ID_VIEW_GRID_LINES), state_.gridLinesShown);
  applyListStyle();

  state_.checkedLanguage = language;
  applyLanguageCheckMarks();
  // The labels have new widths.
  fitToText();
  Refresh();
  return true;
}

void CMyIDEDlg::applyLanguageCheckMarks() {
  // Radio items: checking one unchecks the other.
  GetMenuBar()->Check(
      menuItemId(state_.checkedLanguage == appfiles::Language::Chinese ? ID_LANGUAGE_CHINESE
                                                                       : ID_LANGUAGE_ENGLISH),
      true);
}

}  // namespace ui
