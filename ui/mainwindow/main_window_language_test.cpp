// Switching the interface language, and the About dialog's texts that follow it.

#include <filesystem>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"
#include "ui/about/about_dlg.h"
#include "ui/mainwindow/list_column_fitter.h"

namespace ui {

namespace {

namespace texts = appfiles::texts;

// Expected texts go through UTF-8 conversion, so Chinese compares correctly whatever the locale of
// the test run.
wxString textFrom(const std::string& file, const appfiles::TextKey& key) {
  return wxString::FromUTF8(appfiles::readTextFrom(file, key));
}

// What a menu shows, without its access key and shortcut.
wxString shown(const wxString& label) {
  // Drops the mnemonic mark and whatever follows the tab: "&Start Converting\tF5" becomes "Start
  // Converting". Callers strip the expected text too, since a file may or may not carry an access
  // key of its own.
  return wxStripMenuCodes(label, wxStrip_Menu);
}

// The field order matters: the functions below and the expectations in the tests fill this struct
// by position.
struct AboutTexts {
  wxString caption, softName, copyright, ok, website;
};

AboutTexts aboutTextsOf(wxDialog& about) {
  // The two lines show ampersands as they are; the buttons take them as mnemonic marks.
  auto line = [&about](int id) { return static_cast<wxStaticText*>(about.FindWindow(id)); };
  // GetLabelText undoes the doubling that keeps an ampersand literal, so a line set as "Fish &&
  // Chips" reads back as "Fish & Chips".
  return {about.GetTitle(), line(IDC_SOFT_NAME)->GetLabelText(),
          line(IDC_COPYRIGHT)->GetLabelText(), about.FindWindow(IDC_ABOUT_OK)->GetLabel(),
          about.FindWindow(IDC_WEBSITE)->GetLabel()};
}

// Lists the keys in the field order of AboutTexts, so that they pair with what aboutTextsOf reads
// from the dialog.
AboutTexts aboutTextsFrom(const std::string& file) {
  return {textFrom(file, texts::kAboutCaption), textFrom(file, texts::kAboutProductName),
          textFrom(file, texts::kAboutCopyright), textFrom(file, texts::kAboutOk),
          textFrom(file, texts::kAboutWebsite)};
}

// Compares field by field without stopping, so one run reports all the texts that differ.
void expectAboutTexts(const AboutTexts& actual, const AboutTexts& expected) {
  EXPECT_EQ(actual.caption, expected.caption);
  EXPECT_EQ(actual.softName, expected.softName);
  EXPECT_EQ(actual.copyright, expected.copyright);
  EXPECT_EQ(actual.ok, expected.ok);
  EXPECT_EQ(actual.website, expected.website);
}

// True as soon as one character lies in the CJK Unified Ideographs block, as 文 (U+6587) does.
// Full-width punctuation such as ， (U+FF0C) lies outside it, and an empty text gives false.
bool holdsChinese(const wxString& text) {
  for (wxUniChar c : text) {
    if (c.GetValue() >= 0x4E00 && c.GetValue() <= 0x9FFF) return true;
  }
  return false;
}

}  // namespace

// Expected texts are read from the language files while the test runs, so rewording a file needs
// no change here. A test swaps files.languageFolder to put its own files in place; the main window
// takes them up at the next language choice, the About dialog at its next opening.
class LanguageTest : public MainWindowTest {
 protected:
  // Plain concatenation: the folder must end with a separator. It uses the folder set at the time
  // of the call, so after a swap the same name means the new folder's file.
  std::string languageFile(const char* name) const { return files.languageFolder + name; }

  // Every text of the main window that a language file gives, compared with `file`.
  void expectWindowTextsFrom(const std::string& file) {
    EXPECT_EQ(control(IDC_FORMAT_LABEL)->GetLabel(), textFrom(file, texts::kConvertToLabel));
    EXPECT_EQ(control(IDC_FOLDER_LABEL)->GetLabel(), textFrom(file, texts::kSaveToLabel));
    for (int column = 0; column < 6; ++column) {
      wxListItem item;
      item.SetMask(wxLIST_MASK_TEXT);
      fileList()->GetColumn(column, item);
      EXPECT_EQ(item.GetText(), textFrom(file, texts::kColumnTitles[column])) << column;
    }
    for (int menu = 0; menu < 5; ++menu) {
      EXPECT_EQ(shown(menuBar()->GetMenuLabel(menu)),
                shown(textFrom(file, texts::kMenuTitles[menu])))
          << menu;
    }
    // Paired by index with kMenuItems. The assertion below catches a missing or extra command, but
    // not two in the wrong order; those show up as text mismatches.
    const int itemCommands[] = {ID_FILE_ADD,         ID_FILE_ADD_FOLDER,     ID_FILE_REMOVE,
                                ID_FILE_EXIT,        ID_EDIT_CLEAR_ALL,      ID_EDIT_CHECK_ALL,
                                ID_EDIT_UNCHECK_ALL, ID_EDIT_INVERT_CHECK,   ID_VIEW_TOOLBAR,
                                ID_VIEW_GRID_LINES,  ID_VIEW_LANGUAGE_MENU,  ID_LANGUAGE_ENGLISH,
                                ID_LANGUAGE_CHINESE, ID_ACTIVE_CONVERT,      ID_HELP_HOME_PAGE,
                                ID_HELP_ABOUT,       ID_EDIT_REMOVE_SELECTED};
    static_assert(std::size(itemCommands) == texts::kMenuItems.size());
    for (std::size_t i = 0; i < texts::kMenuItems.size(); ++i) {
      const int command = itemCommands[i];
      // The language items are named in their own language, whatever the file says.
      const wxString expected = command == ID_LANGUAGE_ENGLISH ? wxString("English")
                                : command == ID_LANGUAGE_CHINESE
                                    ? wxString::FromUTF8("中文")
                                    : textFrom(file, texts::kMenuItems[i]);
      EXPECT_EQ(itemText(command), shown(expected)) << texts::kMenuItems[i].key;
    }
    // Paired by index with kButtonTips, so the loop relies on that table holding no more than
    // these eight entries.
    const int tipButtons[] = {IDC_ADD_FILES, IDC_REMOVE, IDC_CONVERT, IDC_HOME_PAGE,
                              IDC_ABOUT,     IDC_CLOSE,  IDC_BROWSE,  IDC_OPEN_FOLDER};
    for (std::size_t i = 0; i < texts::kButtonTips.size(); ++i) {
      EXPECT_EQ(control(tipButtons[i])->GetToolTipText(), textFrom(file, texts::kButtonTips[i]))
          << texts::kButtonTips[i].key;
    }
  }

  // Opens the About dialog with its button and reads its texts while it is up.
  AboutTexts aboutTextsShown() {
    AboutTexts seen;
    bool opened = false;
    // Queued before the press, because pressButton does not return while the modal dialog is up;
    // the dialog's own event loop runs this. Ending the dialog here is what lets the press return.
    wxTheApp->CallAfter([&] {
      for (wxWindow* top : wxTopLevelWindows) {
        if (auto* about = dynamic_cast<CAboutDlg*>(top); about && about->IsModal()) {
          opened = true;
          seen = aboutTextsOf(*about);
          about->EndModal(wxID_OK);
        }
      }
    });
    pressButton(IDC_ABOUT);
    // Tells a dialog that never came up from one whose texts are empty.
    EXPECT_TRUE(opened);
    return seen;
  }
};

TEST_F(LanguageTest, SetUpAppliesEnglish) {
  expectWindowTextsFrom(languageFile("English.ini"));
  // Two empty texts would compare equal above, so one label is checked to hold something.
  EXPECT_FALSE(control(IDC_FORMAT_LABEL)->GetLabel().empty());
  EXPECT_TRUE(isChecked(ID_LANGUAGE_ENGLISH));
  EXPECT_FALSE(isChecked(ID_LANGUAGE_CHINESE));
  for (int command : {ID_LANGUAGE_ENGLISH, ID_LANGUAGE_CHINESE}) {
    EXPECT_EQ(menuBar()->FindItem(menuItemId(command))->GetKind(), wxITEM_RADIO);
  }
  EXPECT_TRUE(isChecked(ID_VIEW_TOOLBAR));
  EXPECT_TRUE(isChecked(ID_VIEW_GRID_LINES));
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(LanguageTest, SwitchingToChineseAndBackReplacesEveryText) {
  struct Step {
    int command;
    const char* file;
  };
  // The last step enters Chinese from an English that was itself switched to, not from the one
  // applied at set-up.
  for (const Step& step :
       {Step{ID_LANGUAGE_CHINESE, "Chinese.ini"}, Step{ID_LANGUAGE_ENGLISH, "English.ini"},
        Step{ID_LANGUAGE_CHINESE, "Chinese.ini"}}) {
    SCOPED_TRACE(step.file);
    chooseMenu(step.command);
    expectWindowTextsFrom(languageFile(step.file));
    EXPECT_EQ(isChecked(ID_LANGUAGE_CHINESE), step.command == ID_LANGUAGE_CHINESE);
    EXPECT_EQ(isChecked(ID_LANGUAGE_ENGLISH), step.command == ID_LANGUAGE_ENGLISH);
    // Comparing with the file alone would also pass if both files held the same words; this shows
    // that the language really changed.
    EXPECT_EQ(holdsChinese(control(IDC_FORMAT_LABEL)->GetLabel()),
              step.command == ID_LANGUAGE_CHINESE);
    expectAboutTexts(aboutTextsShown(), aboutTextsFrom(languageFile(step.file)));
  }
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(LanguageTest, SwitchingKeepsColumnWidthsAndTheViewChoices) {
  // Grid lines are on at the start, so one choice turns them off; a switch that reset the view
  // would turn them back on.
  chooseMenu(ID_VIEW_GRID_LINES);
  const std::vector<int> widths = columnWidthsOf(*fileList());
  chooseMenu(ID_LANGUAGE_CHINESE);
  EXPECT_FALSE(isChecked(ID_VIEW_GRID_LINES));
  EXPECT_TRUE(isChecked(ID_VIEW_TOOLBAR));
  EXPECT_FALSE(fileList()->HasFlag(wxLC_HRULES));
  EXPECT_TRUE(fileList()->HasCheckBoxes());
  EXPECT_EQ(columnWidthsOf(*fileList()), widths);
}

TEST_F(LanguageTest, MissingChineseFileWarnsAndKeepsEnglish) {
  testing_support::TemporaryFolder onlyEnglish;
  // Copied before the swap below, while languageFile still names the original folder.
  std::filesystem::copy_file(languageFile("English.ini"), onlyEnglish.file("English.ini"));
  files.languageFolder = onlyEnglish.pathWithSeparator();

  chooseMenu(ID_LANGUAGE_CHINESE);
  ASSERT_EQ(prompter.messages.size(), 1u);
  // The warning is in the language asked for, though the window stays in English.
  EXPECT_EQ(prompter.messages[0].text, "文件不存在");
  EXPECT_EQ(prompter.messages[0].caption, "错误");
  EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);
  expectWindowTextsFrom(languageFile("English.ini"));
  EXPECT_TRUE(isChecked(ID_LANGUAGE_ENGLISH));
  EXPECT_FALSE(isChecked(ID_LANGUAGE_CHINESE));
  // The About dialog follows the choice all the same, and finds no file: its texts are the
  // built-in English ones.
  expectAboutTexts(aboutTextsShown(), aboutTextsFrom(languageFile("English.ini")));
}

TEST_F(LanguageTest, EmptyTextsShowTheBuiltInEnglishAndGarbageCountsAsMissing) {
  testing_support::TemporaryFolder broken;
  // Empty values that the toolkit would refuse (an empty menu title or item asserts).
  broken.write("English.ini",
               "[menu]\nMF_POPUP0=\nMF_POPUP1=Bearbeiten\n[menubutton]\nID_fileadd=\n"
               "[static]\nID_STATIC1=\"\"\n");
  // The length is given because the bytes contain NULs: without it the string would end after the
  // first 8 of its 18 bytes.
  broken.write("Chinese.ini", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18));
  files.languageFolder = broken.pathWithSeparator();

  // English is already in use; choosing it again rereads the file from the new folder.
  chooseMenu(ID_LANGUAGE_ENGLISH);
  EXPECT_EQ(menuBar()->GetMenuLabelText(0), "File");
  // The fallback works text by text: the empty title beside this one became "File", while this one
  // keeps the file's word.
  EXPECT_EQ(menuBar()->GetMenuLabelText(1), "Bearbeiten");
  EXPECT_EQ(shown(menuBar()->FindItem(menuItemId(ID_FILE_ADD))->GetItemLabelText()), "Add Files");
  EXPECT_EQ(control(IDC_FORMAT_LABEL)->GetLabel(), "Convert to");
  EXPECT_TRUE(prompter.messages.empty());

  // There but unusable: said so, not that it is missing.
  chooseMenu(ID_LANGUAGE_CHINESE);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            "无法读取文件 " + broken.file("Chinese.ini") + "，未使用其中的文字。");
  EXPECT_TRUE(isChecked(ID_LANGUAGE_ENGLISH));
  // A refused file leaves the earlier texts standing, including those that came from the replaced
  // folder.
  EXPECT_EQ(menuBar()->GetMenuLabelText(1), "Bearbeiten");

  broken.write("English.ini", "");
  chooseMenu(ID_LANGUAGE_ENGLISH);
  // The prompter keeps earlier messages, so this is the second. An empty file counts as
  // unreadable, unlike one that merely lacks some texts.
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[1].text, "The file " + broken.file("English.ini") +
                                           " could not be read; its texts are not used.");
}

TEST_F(LanguageTest, AboutTextsAreReadAtEachOpening) {
  testing_support::TemporaryFolder languages;
  const std::string file = languages.write(
      "English.ini", "[aboutdialog]\nID_caption=First caption\nID_SoftName=Fish & Chips\n");
  // Texts the file lacks are the built-in English ones.
  const AboutTexts english = aboutTextsFrom(languageFile("English.ini"));
  // No language is chosen after the swap, so the new texts can only come from the dialog reading
  // the file as it opens.
  files.languageFolder = languages.pathWithSeparator();
  expectAboutTexts(aboutTextsShown(), {"First caption", "Fish & Chips", english.copyright,
                                       english.ok, english.website});

  // This replaces the whole file: the caption and name of the first opening must give way to the
  // built-in ones, which shows that nothing was kept between openings.
  languages.write("English.ini", "[aboutdialog]\nID_OK=Fine\n");
  expectAboutTexts(aboutTextsShown(),
                   {english.caption, english.softName, english.copyright, "Fine", english.website});
}

}  // namespace ui
