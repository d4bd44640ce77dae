// The choices options.ini keeps: each survives a restart, a new window on the same HOME.

#include <filesystem>

#include <wx/stattext.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"
#include "ui/mainwindow/file_list_columns.h"
#include "ui/mainwindow/list_column_fitter.h"

namespace ui {

namespace {

// Tests here change something in a running window, let it go, start another and check what the new
// one took over. restart() does this in one step; where a test has to read or write the stored
// options in between, it ends the window itself, waits until window is null, resets files and
// calls SetUp. Moves and closings take effect only as events are handled, so each is awaited
// before the next step relies on it.
class RememberedWindowTest : public MainWindowTest {
 protected:
  // Chooses a format as the user would. SetSelection sends no event, so the window would not learn
  // of the choice; the combo box event is therefore built by hand and sent through the list. The
  // name must match an item exactly, case included, or FindString finds nothing to select.
  void chooseFormat(const std::string& name) {
    formatList()->SetSelection(formatList()->FindString(wxString::FromUTF8(name), true));
    wxCommandEvent event(wxEVT_COMBOBOX, IDC_FORMAT_LIST);
    event.SetEventObject(formatList());
    event.SetInt(formatList()->GetSelection());
    formatList()->ProcessWindowEvent(event);
  }

  // The cast is unchecked, so the id has to be that of a static text.
  std::string label(int id) {
    return std::string(static_cast<wxStaticText*>(control(id))->GetLabel().utf8_str());
  }
  // Reads the language file directly, so the expected text does not depend on the language the
  // window believes it is using.
  std::string chineseText(const appfiles::TextKey& key) {
    return appfiles::readTextFrom(files.languageFolder + "Chinese.ini", key);
  }
};

TEST_F(RememberedWindowTest, AFirstStartHasTheDefaults) {
  EXPECT_EQ(formatList()->GetStringSelection(), "AC3 High Quality(1400 Kbps)");
  EXPECT_TRUE(isChecked(ID_LANGUAGE_ENGLISH));
  EXPECT_TRUE(probe().state().toolbarShown);
  EXPECT_TRUE(probe().state().gridLinesShown);
}

TEST_F(RememberedWindowTest, EveryChoiceSurvivesARestart) {
  chooseFormat("OGG High Quality(128 Kbps)");
  chooseMenu(ID_LANGUAGE_CHINESE);
  chooseMenu(ID_VIEW_TOOLBAR);
  chooseMenu(ID_VIEW_GRID_LINES);
  const wxRect placed(90, 70, 760, 520);
  window->SetSize(placed);
  // The window system applies the rectangle later. Restarting before it has would store the old
  // place and size.
  ASSERT_TRUE(pumpUntil([&] { return window->GetRect() == placed; }));
  ASSERT_TRUE(pumpUntilSettled());
  // The user drags the File Name column wider, past the list's right edge.
  fileList()->SetColumnWidth(kFileNameColumn, fileList()->GetColumnWidth(kFileNameColumn) + 120);
  // Taken from the list rather than computed, since the comparison after the restart is with the
  // widths the list really had.
  const std::vector<int> widths = columnWidthsOf(*fileList());

  restart();

  EXPECT_EQ(formatList()->GetStringSelection(), "OGG High Quality(128 Kbps)");
  EXPECT_TRUE(isChecked(ID_LANGUAGE_CHINESE));
  EXPECT_FALSE(isChecked(ID_LANGUAGE_ENGLISH));
  EXPECT_EQ(label(IDC_FORMAT_LABEL), chineseText(appfiles::texts::kConvertToLabel));
  EXPECT_EQ(window->GetRect(), placed);
  EXPECT_EQ(columnWidthsOf(*fileList()), widths);
  EXPECT_FALSE(probe().state().toolbarShown);
  EXPECT_FALSE(isChecked(ID_VIEW_TOOLBAR));
  EXPECT_FALSE(control(IDC_ADD_FILES)->IsShown());
  // With the button row hidden the list moves up to the top of its parent, so its y is 0 and no
  // empty strip is left.
  EXPECT_EQ(control(IDC_FILE_LIST)->GetPosition().y, 0);
  EXPECT_FALSE(probe().state().gridLinesShown);
  EXPECT_FALSE(isChecked(ID_VIEW_GRID_LINES));
  EXPECT_FALSE(fileList()->HasFlag(wxLC_HRULES));

  // And back: the choices made since the last start are the ones kept.
  chooseFormat("WAV High Quality(1400 Kbps)");
  chooseMenu(ID_LANGUAGE_ENGLISH);
  chooseMenu(ID_VIEW_TOOLBAR);
  chooseMenu(ID_VIEW_GRID_LINES);
  restart();
  EXPECT_EQ(formatList()->GetStringSelection(), "WAV High Quality(1400 Kbps)");
  EXPECT_TRUE(isChecked(ID_LANGUAGE_ENGLISH));
  EXPECT_TRUE(probe().state().toolbarShown);
  EXPECT_TRUE(control(IDC_ADD_FILES)->IsShown());
  EXPECT_TRUE(fileList()->HasFlag(wxLC_HRULES));
  // A failed store would have been reported through the prompter, so this covers the stores of
  // both restarts.
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(RememberedWindowTest, EveryWayOfQuittingStoresThePlaceSizeAndColumnsAsTheWindowGoes) {
  struct Way {
    const char* name;
    std::function<void()> quit;
  } ways[] = {
      {"close box", [this] { window->Close(); }},
      {"File > Exit", [this] { chooseMenu(ID_FILE_EXIT); }},
      {"Ctrl+Q", [this] { typeIntoWindow('q', wxMOD_CONTROL); }},
  };
  int step = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // The first way uses the window of the fixture. Each later round finds window null, because
    // the round before waited for that, and sets up a new one.
    if (!window) {
      files = appfiles::ApplicationFiles{};
      SetUp();
    }
    ++step;
    // Every round has its own numbers, so values left over from an earlier round cannot pass. Step
    // 1 gives 80, 60, 710, 490 with a 160 pixel column; step 2 gives 100, 70, 720, 500 with 170.
    const wxRect placed(60 + 20 * step, 50 + 10 * step, 700 + 10 * step, 480 + 10 * step);
    window->SetSize(placed);
    ASSERT_TRUE(pumpUntil([&] { return window->GetRect() == placed; }));
    fileList()->SetColumnWidth(kFileNameColumn, 150 + 10 * step);
    const std::vector<int> widths = columnWidthsOf(*fileList());

    way.quit();
    ASSERT_TRUE(pumpUntil([this] { return closing(); }));
    // Already stored while the window waits to be destroyed.
    const appfiles::RememberedChoices stored = appfiles::readRememberedChoices(files);
    EXPECT_EQ(stored.window,
              (appfiles::WindowRect{placed.x, placed.y, placed.width, placed.height}));
    EXPECT_EQ(stored.columnWidths, widths);
    EXPECT_EQ(stored.maximized, false);
    // The next round decides by a null window whether to call SetUp, so the destruction has to be
    // finished here.
    ASSERT_TRUE(pumpUntil([this] { return !window; }));
  }
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(RememberedWindowTest, FirstStartFollowsAChineseDesktopUntilALanguageIsChosen) {
  testing_support::ScopedEnvironmentVariable chinese("LANG", "zh_CN.UTF-8");
  // The window of the fixture started before LANG was changed; only a new start looks at the
  // variable again.
  restart();
  EXPECT_TRUE(isChecked(ID_LANGUAGE_CHINESE));
  EXPECT_EQ(label(IDC_FOLDER_LABEL), chineseText(appfiles::texts::kSaveToLabel));

  // From here a language is stored, and it outranks LANG, which still says Chinese at the next
  // start.
  chooseMenu(ID_LANGUAGE_ENGLISH);
  restart();
  EXPECT_TRUE(isChecked(ID_LANGUAGE_ENGLISH));

  testing_support::ScopedEnvironmentVariable messages("LC_MESSAGES", "en_US.UTF-8");
  // Without the options file no language choice is stored, so the environment decides again. LANG
  // is still zh_CN and LC_MESSAGES is en_US, so an English window shows which of the two is looked
  // at first.
  std::filesystem::remove(files.optionsFilePath);
  restart();
  EXPECT_TRUE(isChecked(ID_LANGUAGE_ENGLISH)) << "LC_MESSAGES comes before LANG";
}

TEST_F(RememberedWindowTest, StoredNarrowColumnsAreWidenedSoNoNumberOrTitleIsCut) {
  // The widths the landed version stored for its built-in columns, too narrow at a large font,
  // written once the window that would store its own has gone.
  window->Destroy();
  // A window stores its own widths as it goes, so writing the narrow ones any earlier would see
  // them overwritten.
  ASSERT_TRUE(pumpUntil([this] { return !window; }));
  ASSERT_TRUE(appfiles::storeColumnWidths(files, {80, 80, 60, 80, 100, 80}));
  files = appfiles::ApplicationFiles{};
  SetUp();
  testing_support::TemporaryFolder folder;
  const std::string tone = folder.file("a tone of some length.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 2));
  prompter.fileChoices.push_back({tone});
  pressButton(IDC_ADD_FILES);
  // The row can appear before its time length is known. Waiting for that text and for an idle
  // adder makes sure the real length is measured, not an empty cell that fits any width.
  ASSERT_TRUE(pumpUntil([this] {
    return fileList()->GetItemCount() == 1 && !probe().adder().busy() &&
           !fileList()->GetItemText(0, kTimeLengthColumn).empty();
  }));
  ASSERT_TRUE(pumpUntilSettled());

  // Each text as the user sees it: whole when the column's width less the list's margin holds it.
  auto expectWhole = [this](int column, const wxString& text) {
    EXPECT_LE(fileList()->GetTextExtent(text).x,
              fileList()->GetColumnWidth(column) - kListCellMargin)
        << "column " << column << ": \"" << text.utf8_str() << "\"";
  };
  for (int column : {kTimeLengthColumn, kProgressColumn, kInputSizeColumn}) {
    expectWhole(column, fileList()->GetItemText(0, column));
  }
  // Titles and short texts differ in width between the languages, so the columns have to fit again
  // after each switch.
  for (appfiles::Language language : {appfiles::Language::English, appfiles::Language::Chinese}) {
    window->selectLanguage(language);
    ASSERT_TRUE(pumpUntilSettled());
    for (const FileListColumnDescription& described : fileListColumns()) {
      wxListItem title;
      // GetColumn fills in only the fields the mask names; without the text bit the title would
      // stay empty and fit everywhere.
      title.SetMask(wxLIST_MASK_TEXT);
      fileList()->GetColumn(described.column, title);
      expectWhole(described.column, title.GetText());
      for (const std::string& text : columnShortTexts(described, files)) {
        expectWhole(described.column, wxString::FromUTF8(text));
      }
    }
  }
  // A column dragged narrower than its text springs back.
  fileList()->SetColumnWidth(kTimeLengthColumn, 20);
  // Setting the width from code is not a drag, so the event that ends a drag is sent by hand to
  // make the window look at the column again.
  wxListEvent dragged(wxEVT_LIST_COL_END_DRAG, IDC_FILE_LIST);
  dragged.SetEventObject(fileList());
  fileList()->ProcessWindowEvent(dragged);
  ASSERT_TRUE(pumpUntilSettled());
  expectWhole(kTimeLengthColumn, fileList()->GetItemText(0, kTimeLengthColumn));
}

// Maximizing shows only where a window manager runs, which Xvfb has none of: the window's calls to
// the toolkit are what can be seen.
class MaximizeRecordingWindow : public CMyIDEDlg {
 public:
  using CMyIDEDlg::CMyIDEDlg;
  // Notes the call and passes it on, so the window otherwise behaves as it does without the
  // recording.
  void Maximize(bool maximize) override {
    maximizeCalls.push_back(maximize);
    CMyIDEDlg::Maximize(maximize);
  }
  // Answers from a flag the test sets, as no window manager is there to make the real state true.
  bool IsMaximized() const override { return reportsMaximized; }

  std::vector<bool> maximizeCalls;
  bool reportsMaximized = false;
};

TEST_F(RememberedWindowTest, AMaximizedWindowIsStoredSoAndMaximizedAtTheNextStart) {
  const wxRect normal(70, 60, 720, 500);
  window->SetSize(normal);
  ASSERT_TRUE(pumpUntil([&] { return window->GetRect() == normal; }));
  // The order matters, since each round starts from what the one before stored. Round one follows
  // a normal window and expects no Maximize call; round two follows a maximized one and expects
  // exactly one call, with true.
  for (bool maximized : {true, false}) {
    SCOPED_TRACE(maximized ? "maximized" : "not maximized");
    // In the first round the window of the fixture is still open and is destroyed here; in the
    // second, Close() has already begun that.
    if (!closing()) window->Destroy();
    ASSERT_TRUE(pumpUntil([this] { return !window; }));
    files = appfiles::ApplicationFiles{};
    // SetUp would not build this derived class, so the test creates, initialises and shows it
    // itself. The toolkit deletes the window when it is destroyed, so there is no delete here.
    auto* recording = new MaximizeRecordingWindow(files, session, prompter);
    window = recording;
    recording->OnInitDialog();
    recording->Show();
    ASSERT_TRUE(pumpUntilSettled());
    // The first round starts from the stored normal window; the second from a maximized one.
    EXPECT_EQ(recording->maximizeCalls, std::vector<bool>(maximized ? 0 : 1, true));
    EXPECT_EQ(window->GetRect(), normal) << "the rectangle un-maximizing gives back";

    // Has to be set before Close(), because the state is asked for while the window is closing.
    recording->reportsMaximized = maximized;
    window->Close();
    ASSERT_TRUE(pumpUntil([this] { return closing(); }));
    const appfiles::RememberedChoices stored = appfiles::readRememberedChoices(files);
    EXPECT_EQ(stored.maximized, maximized);
    // A maximized window's rectangle is the screen's: the normal one stays stored.
    EXPECT_EQ(stored.window,
              (appfiles::WindowRect{normal.x, normal.y, normal.width, normal.height}));
  }
}

TEST_F(RememberedWindowTest, AWindowLastSeenOnADisplayThatHasGoneStartsCentred) {
  const wxSize screen = wxGetDisplaySize();
  // Wholly beyond the right edge: on a screen 1280 wide the left side is at 1480.
  window->SetSize(screen.x + 200, 100, 640, 400);
  ASSERT_TRUE(pumpUntilSettled());
  restart();
  // At the size of a first start, centred.
  EXPECT_NE(window->GetSize(), wxSize(640, 400));
  // On a screen 1280 wide, a window 700 wide starts at 640 - 350 = 290.
  EXPECT_EQ(window->GetPosition(), wxPoint(screen.x / 2 - window->GetSize().x / 2,
                                           screen.y / 2 - window->GetSize().y / 2));
}

TEST_F(RememberedWindowTest, AChoiceThatCannotBeStoredIsReportedOnce) {
  // A folder where the options file should be: nothing can be written there.
  std::filesystem::remove(files.optionsFilePath);
  // A directory cannot be created where a file of that name exists, so the file is removed first.
  std::filesystem::create_directory(files.optionsFilePath);
  chooseMenu(ID_VIEW_TOOLBAR);
  chooseMenu(ID_VIEW_GRID_LINES);
  chooseFormat("MP3 CD Quality(128 Kbps)");
  // Three choices fail to be stored one after another, yet the user is told once, not at each
  // choice.
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            appfiles::readInterfaceText(files, appfiles::texts::kOptionsNotSavedText) +
                files.optionsFilePath);
  EXPECT_FALSE(probe().state().toolbarShown) << "the choice still applies to this run";
}

}  // namespace

}  // namespace ui
