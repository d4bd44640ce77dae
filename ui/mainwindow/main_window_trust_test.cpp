// What the window does with the user's work when things go wrong: closing during a batch, output
// folders that are kept, made or refused, the controls through a batch, a late answer, and rows
// the probe could not read in either language, and an output name another program takes.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <wx/uiaction.h>

#include "conversion_window_fixture.h"
#include "core/output_reservation.h"
#include "encoder_program_per_run.h"
#include "platform/paths.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

using testing_support::processesMentioning;

namespace texts = appfiles::texts;

class TrustTest : public ConversionWindowTest {
 protected:
  void SetUp() override {
    ConversionWindowTest::SetUp();
    window->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
      ++keysSeen;
      event.Skip();
    });
    window->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
      ++openPopups;
      event.Skip();
    });
    window->Bind(wxEVT_MENU_CLOSE, [this](wxMenuEvent& event) {
      --openPopups;
      event.Skip();
    });
    formatList()->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { ++openPopups; });
    formatList()->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { --openPopups; });
  }

  // Escape typed as the user types it, and taken by whatever has the keyboard: an open menu or
  // drop-down, or else the window, whose key hook sees it. The pointer stays where it is, over
  // the menu that is open.
  void typeEscape() { wxUIActionSimulator().Char(WXK_ESCAPE); }

  // A batch of long tones, with the first row's encoder writing its output.
  void startLongBatch(int rows = 2) {
    addTones(rows, 180.0);
    formatList()->SetStringSelection("MP3 CD Quality(128 Kbps)");
    outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
    pressButton(IDC_CONVERT);
    ASSERT_TRUE(pumpUntil([&] {
      return !probe().conversion().batch().runningRows().empty() &&
             std::filesystem::exists(core::partialPathFor(out("tone 1.MP3")));
    }));
  }

  int keysSeen = 0;    // the keys the window's key hook has had
  int openPopups = 0;  // menus and drop-downs open now
};

TEST_F(TrustTest, ClosingDuringABatchAsksAndYesLeavesNoEncoderAndNoPartialFile) {
  // The encoder's process is found by the partial file its command line names.
  testing_support::EncoderProgramPerRun perRun;
  startLongBatch();
  // The encoder writes the hidden partial file until it has finished.
  const std::string partial = core::partialPathFor(out("tone 1.MP3"));

  // Escape is no way to quit: nothing is asked and the batch goes on. The list has the keyboard,
  // as the folder field that had it is disabled while the batch runs.
  fileList()->SetFocus();
  const int keysBefore = keysSeen;
  typeIntoWindow(WXK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return keysSeen > keysBefore; }));
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_FALSE(closing());
  EXPECT_TRUE(prompter.messages.empty());

  prompter.yesNoAnswers.push_back(false);
  window->Close();
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_FALSE(closing());
  EXPECT_TRUE(session->converting);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages.back().text, text(texts::kQuitQuestionText));
  EXPECT_EQ(processesMentioning(partial), 1);

  prompter.yesNoAnswers.push_back(true);
  window->Close();
  EXPECT_TRUE(closing());
  // The stop question alone: the rows it left unconverted are not asked about again.
  EXPECT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(processesMentioning(partial), 0);
  EXPECT_FALSE(std::filesystem::exists(partial));
  EXPECT_FALSE(std::filesystem::exists(out("tone 2.MP3")));
  ASSERT_TRUE(pumpUntil([this] { return !window; }));
}

TEST_F(TrustTest, QuittingWithFilesStillToConvertAsksAndDontAskAgainIsKept) {
  addTones(2, 1.0);
  fileList()->CheckItem(0, false);
  const wxRect placed(70, 40, 720, 500);
  window->SetSize(placed);
  ASSERT_TRUE(pumpUntil([&] { return window->GetRect() == placed; }));

  // No: the window stays, with its list.
  prompter.checkedAnswers.push_back({false, true});
  typeIntoWindow('q', wxMOD_CONTROL);
  ASSERT_TRUE(pumpUntil([&] { return prompter.messages.size() == 1; }));
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_FALSE(closing());
  EXPECT_EQ(fileList()->GetItemCount(), 2);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kQuitUnconvertedText));
  EXPECT_EQ(prompter.checkBoxLabels, std::vector<std::string>{text(texts::kDontAskAgainText)});
  // A No with the box ticked is no answer for every quit.
  EXPECT_NE(appfiles::readRememberedChoices(files).askBeforeQuitting, false);

  // Yes with "don't ask again": the window goes, its placement stored, and the choice kept.
  prompter.checkedAnswers.push_back({true, true});
  window->Close();
  EXPECT_TRUE(closing());
  EXPECT_EQ(prompter.messages.size(), 2u);
  const appfiles::RememberedChoices stored = appfiles::readRememberedChoices(files);
  EXPECT_EQ(stored.window, (appfiles::WindowRect{placed.x, placed.y, placed.width, placed.height}));
  EXPECT_EQ(stored.askBeforeQuitting, false);
  ASSERT_TRUE(pumpUntil([this] { return !window; }));

  files = appfiles::ApplicationFiles{};
  SetUp();
  addTones(1, 1.0);
  chooseMenu(ID_FILE_EXIT);
  EXPECT_TRUE(closing());
  EXPECT_EQ(prompter.messages.size(), 2u);
}

TEST_F(TrustTest, QuittingAsksNothingWhenNoFileIsLeftToConvert) {
  // Converted rows are unchecked, and a row the probe cannot read would never convert.
  addTones(1, 1.0);
  convert("MP3 CD Quality(128 Kbps)");
  addFiles({folder.write("notes.txt", "just a few words\n")});
  ASSERT_TRUE(fileList()->IsItemChecked(1));
  prompter.messages.clear();
  window->Close();
  EXPECT_TRUE(closing());
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TrustTest, EscapeTwiceOverAnOpenMenuLeavesTheWindowOpen) {
  addTones(1, 1.0);
  wxUIActionSimulator input;
  // The File menu's title, at the left end of the menu bar.
  const wxPoint menuTitle = window->GetScreenPosition() + wxPoint(15, 12);
  input.MouseMove(menuTitle);
  input.MouseClick();
  ASSERT_TRUE(pumpUntil([&] { return openPopups > 0; }));
  typeEscape();
  ASSERT_TRUE(pumpUntil([&] { return openPopups == 0; }));
  // The second one, meant for the menu that is already gone, reaches the window.
  const int keysBefore = keysSeen;
  typeEscape();
  ASSERT_TRUE(pumpUntil([&] { return keysSeen > keysBefore; }));
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_FALSE(closing());
  EXPECT_EQ(fileList()->GetItemCount(), 1);
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TrustTest, EscapeThatClosesTheFormatDropDownLeavesTheWindowOpen) {
  formatList()->Popup();
  ASSERT_TRUE(pumpUntil([&] { return openPopups > 0; }));
  typeEscape();
  ASSERT_TRUE(pumpUntil([&] { return openPopups == 0; }));
  ASSERT_TRUE(pumpUntilSettled());
  EXPECT_FALSE(closing());
}

TEST_F(TrustTest, BrowsedAndTypedFoldersSurviveARestart) {
  const std::string browsed = folder.file("browsed");
  std::filesystem::create_directory(browsed);
  prompter.folderChoices.push_back(browsed);
  pressButton(IDC_BROWSE);
  restart();
  EXPECT_EQ(toUtf8(outputField()->GetValue()), platform::withTrailingSeparator(browsed));

  const std::string typed = folder.file("typed by hand/文件夹");
  addTones(1, 1.0);
  outputField()->ChangeValue(wxString::FromUTF8(typed));
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([&] { return !session->converting; }));
  restart();
  EXPECT_EQ(toUtf8(outputField()->GetValue()), platform::withTrailingSeparator(typed));
}

TEST_F(TrustTest, AFolderTypedFromHomeIsTheHomesAndARelativeOneIsRefused) {
  addTones(1, 1.0);
  formatList()->SetStringSelection("MP3 CD Quality(128 Kbps)");
  outputField()->ChangeValue("~/Converted");
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  const std::string converted = platform::withTrailingSeparator(home.path() + "/Converted");
  EXPECT_EQ(toUtf8(outputField()->GetValue()), converted);
  EXPECT_TRUE(std::filesystem::exists(converted + "tone 1.MP3"));
  EXPECT_EQ(appfiles::readStoredOutputFolder(files), converted);
  EXPECT_FALSE(std::filesystem::exists("~")) << "a folder named ~ in the working folder";

  // Relative to a working folder the user never chose: refused, and left for the user to mend.
  chooseMenu(ID_EDIT_CHECK_ALL);
  prompter.messages.clear();
  outputField()->ChangeValue("Converted/mp3");
  pressButton(IDC_CONVERT);
  EXPECT_FALSE(session->converting);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kFolderNotFullPathText) + "Converted/mp3");
  EXPECT_EQ(toUtf8(outputField()->GetValue()), "Converted/mp3");
  EXPECT_FALSE(std::filesystem::exists("Converted"));
  EXPECT_EQ(appfiles::readStoredOutputFolder(files), converted);
  EXPECT_TRUE(fileList()->IsItemChecked(0));
}

TEST_F(TrustTest, NestedMissingFolderIsMadeAndAnUncreatableOneStartsNoBatch) {
  addTones(1, 1.0);
  const std::string nested = folder.file("out/a/b/c");
  outputField()->ChangeValue(wxString::FromUTF8(nested));
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  EXPECT_TRUE(std::filesystem::exists(nested + "/tone 1.MP3") ||
              std::filesystem::exists(nested + "/tone 1.AC3"));

  chooseMenu(ID_EDIT_CHECK_ALL);
  const std::string statusBefore = cell(0, kProgressColumn);
  const std::string blocked = folder.write("a file", "x") + "/below";
  outputField()->ChangeValue(wxString::FromUTF8(blocked));
  prompter.messages.clear();
  pressButton(IDC_CONVERT);
  EXPECT_FALSE(session->converting);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kCannotCreateFolderText) + blocked);
  EXPECT_EQ(cell(0, kProgressColumn), statusBefore);
  EXPECT_TRUE(fileList()->IsItemChecked(0));
  expectIdleControls();
}

TEST_F(TrustTest, ButtonAndMenuKeepTheStopStateThroughTheBatchAndALanguageSwitch) {
  addTones(3, 20.0);
  formatList()->SetStringSelection("MP3 CD Quality(128 Kbps)");
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(
      pumpUntil([&] { return cell(0, kProgressColumn) == text(texts::kFinishedStatusText); }));
  ASSERT_EQ(session->converting, 1);
  EXPECT_TRUE(buttonShows(IDC_CONVERT, IDI_STOP));
  EXPECT_EQ(itemText(ID_ACTIVE_CONVERT), "Stop Converting");
  window->selectLanguage(appfiles::Language::Chinese);
  EXPECT_EQ(toUtf8(itemText(ID_ACTIVE_CONVERT)), "停止转换");
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  EXPECT_TRUE(buttonShows(IDC_CONVERT, IDI_CONVERT));
  EXPECT_EQ(toUtf8(itemText(ID_ACTIVE_CONVERT)), "开始转换");
}

TEST_F(TrustTest, YesAfterTheBatchHasEndedChangesNothing) {
  addTones(1, 1.0);
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  pressButton(IDC_CONVERT);
  // The user answers only once the batch has ended by itself.
  prompter.beforeAnswer = [&] { pumpUntil([&] { return !session->converting; }); };
  prompter.yesNoAnswers.push_back(true);
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kStopQuestionText));
  EXPECT_EQ(cell(0, kProgressColumn), text(texts::kFinishedStatusText));
  EXPECT_FALSE(fileList()->IsItemChecked(0));
}

TEST_F(TrustTest, UnreadableRowIsSkippedInEitherLanguage) {
  for (appfiles::Language language : {appfiles::Language::English, appfiles::Language::Chinese}) {
    window->selectLanguage(language);
    chooseMenu(ID_EDIT_CLEAR_ALL);
    addFiles({folder.write("notes.txt", "just a few words\n")});
    ASSERT_EQ(cell(0, kTimeLengthColumn), text(texts::kNoDurationText));
    outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
    pressButton(IDC_CONVERT);
    ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
    EXPECT_EQ(cell(0, kProgressColumn), "ERROR");
    EXPECT_FALSE(fileList()->IsItemChecked(0));
    EXPECT_FALSE(std::filesystem::exists(out()) && !std::filesystem::is_empty(out()));
  }
}

TEST_F(TrustTest, AFileAnotherProgramPutsAtTheOutputsNameIsNeverWrittenOver) {
  startLongBatch();
  // While the encoder writes, another program puts its own file where the output will go.
  std::ofstream(out("tone 1.MP3")) << "another program's";
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));

  // The finished output takes the next free name, and the row says which.
  EXPECT_EQ(testing_support::fileContent(out("tone 1.MP3")), "another program's");
  EXPECT_EQ(cell(0, kProgressColumn), text(texts::kFinishedStatusText));
  EXPECT_EQ(probe().conversion().fileList().tipTextAt(0, kOutputColumn), out("tone 1-1.MP3"));
  EXPECT_EQ(cell(1, kProgressColumn), text(texts::kFinishedStatusText));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(out()))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tone 1-1.MP3", "tone 1.MP3", "tone 2.MP3"}));
}

}  // namespace
}  // namespace ui
