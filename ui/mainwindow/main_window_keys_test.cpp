// The menus' keyboard: shortcuts typed as the user types them, access keys in both languages, and
// the menu texts of a language file written before the window added them.

#include <filesystem>
#include <fstream>

#include <wx/statusbr.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"
#include "ui/mainwindow/menu_keys.h"

namespace ui {

namespace {

TEST(MenuAccessKeys, MarksTheLetterInPlaceOrAddsItAsChineseMenusDo) {
  struct Case {
    const char* text;
    char letter;
    const char* expected;
  } cases[] = {
      {"File", 'F', "&File"},
      {"Add Folder", 'O', "Add F&older"},  // either case
      {"Exit", 'X', "E&xit"},
      {"文件", 'F', "文件(&F)"},
      {"Datei", 'F', "Datei(&F)"},
      {"文件(&W)", 'F', "文件(&W)"},  // the translator's own choice stays
      {"Save & Quit", 'S', "Save & Quit"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(withAccessKey(wxString::FromUTF8(c.text), c.letter), wxString::FromUTF8(c.expected))
        << c.text;
  }
}

class MenuKeysTest : public MainWindowTest {
 protected:
  // The shortcut the toolkit took from an item's label.
  static std::pair<int, int> shortcutOf(wxMenuItem* item) {
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (!accel) return {0, 0};
    return {accel->GetFlags(), accel->GetKeyCode()};
  }

  void expectShortcutsAndAccessKeys() {
    const struct {
      int command;
      int flags;
      int key;
    } shortcuts[] = {
        {ID_FILE_ADD, wxACCEL_CTRL, 'O'},
        {ID_FILE_ADD_FOLDER, wxACCEL_CTRL | wxACCEL_SHIFT, 'O'},
        {ID_FILE_EXIT, wxACCEL_CTRL, 'Q'},
        {ID_ACTIVE_CONVERT, wxACCEL_NORMAL, WXK_F5},
        {ID_EDIT_REMOVE_SELECTED, wxACCEL_NORMAL, WXK_DELETE},
    };
    for (const auto& shortcut : shortcuts) {
      EXPECT_EQ(shortcutOf(menuBar()->FindItem(menuItemId(shortcut.command))),
                std::make_pair(shortcut.flags, shortcut.key))
          << shortcut.command;
    }
    for (int menu = 0; menu < 5; ++menu) {
      EXPECT_NE(menuBar()->GetMenuLabel(menu).Find('&'), wxNOT_FOUND) << "menu " << menu;
    }
  }

  // Types a key with the pointer over the list and waits until `done` holds.
  bool typed(int key, int modifiers, const std::function<bool()>& done) {
    typeIntoWindow(key, modifiers);
    return pumpUntil(done);
  }

  std::string statusText() const {
    return std::string(window->GetStatusBar()->GetStatusText().utf8_str());
  }
};

TEST_F(MenuKeysTest, ShortcutsAndAccessKeysAreShownInBothLanguages) {
  for (appfiles::Language language : {appfiles::Language::Chinese, appfiles::Language::English}) {
    SCOPED_TRACE(language == appfiles::Language::Chinese ? "Chinese" : "English");
    window->selectLanguage(language);
    expectShortcutsAndAccessKeys();
  }
  // A batch's start and end rewrite the Convert item; its key stays.
  EXPECT_EQ(menuBar()->GetLabel(menuItemId(ID_ACTIVE_CONVERT)), "&Start Converting\tF5");
  EXPECT_EQ(menuBar()->GetLabel(menuItemId(ID_LANGUAGE_CHINESE)), wxString::FromUTF8("中文(&C)"));
}

TEST_F(MenuKeysTest, TypedShortcutsRunTheirCommands) {
  testing_support::TemporaryFolder folder;
  const std::string song = folder.file("song.mp3");
  std::ofstream(song) << "not really audio";

  prompter.fileChoices.push_back({song});
  ASSERT_TRUE(typed('o', wxMOD_CONTROL, [this] { return fileList()->GetItemCount() == 1; }));

  ASSERT_TRUE(typed('o', wxMOD_CONTROL | wxMOD_SHIFT,
                    [this] { return prompter.folderTitles.size() == 1; }));

  // Convert with nothing checked says so on the status line: F5, and Ctrl+Return alike.
  chooseMenu(ID_EDIT_UNCHECK_ALL);
  const std::string nothingChecked =
      appfiles::readInterfaceText(files, appfiles::texts::kNothingCheckedText);
  ASSERT_TRUE(typed(WXK_F5, wxMOD_NONE, [&] { return statusText() == nothingChecked; }));
  window->GetStatusBar()->SetStatusText("");
  ASSERT_TRUE(typed(WXK_RETURN, wxMOD_CONTROL, [&] { return statusText() == nothingChecked; }));

  // Edit > Remove Selected does what Delete does in the list.
  fileList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  chooseMenu(ID_EDIT_REMOVE_SELECTED);
  EXPECT_EQ(fileList()->GetItemCount(), 0);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MenuKeysTest, AltFOpensTheFileMenuInBothLanguages) {
  wxMenu* opened = nullptr;
  bool closed = false;
  window->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    opened = event.GetMenu();
    event.Skip();
  });
  window->Bind(wxEVT_MENU_CLOSE, [&](wxMenuEvent& event) {
    closed = true;
    event.Skip();
  });
  for (appfiles::Language language : {appfiles::Language::English, appfiles::Language::Chinese}) {
    SCOPED_TRACE(language == appfiles::Language::Chinese ? "Chinese" : "English");
    window->selectLanguage(language);
    ASSERT_TRUE(pumpUntilSettled());
    opened = nullptr;
    closed = false;
    ASSERT_TRUE(typed('f', wxMOD_ALT, [&] { return opened != nullptr; }));
    EXPECT_EQ(opened, menuBar()->GetMenu(0));
    wxUIActionSimulator().Char(WXK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return closed; }));
  }
  EXPECT_FALSE(closing());
}

TEST_F(MenuKeysTest, ALanguageFileOfTheLandedVersionKeepsItsWordsAndGetsTheKeys) {
  // Its menu texts as the landed version shipped them: no access keys, the old spelling, the
  // language items named by the file.
  testing_support::TemporaryFolder languages;
  languages.write("English.ini",
                  "[menu]\nMF_POPUP0=File\n[menubutton]\nID_fileadd=Add Files\n"
                  "ID_exit=Exit\nID_English=English\nID_Chinese=Chinese\n"
                  "ID_stopconvert=Star Converting\n");
  files.languageFolder = languages.pathWithSeparator();
  ASSERT_TRUE(window->selectLanguage(appfiles::Language::English));

  EXPECT_EQ(itemText(ID_ACTIVE_CONVERT), "Star Converting");
  EXPECT_EQ(itemText(ID_LANGUAGE_CHINESE), wxString::FromUTF8("中文"));
  // A key the file lacks shows in English.
  EXPECT_EQ(itemText(ID_EDIT_REMOVE_SELECTED), "Remove Selected");
  expectShortcutsAndAccessKeys();
  EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace

}  // namespace ui
