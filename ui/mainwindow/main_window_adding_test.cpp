// Adding files never waits for their probes: rows appear at once in the order given, take their
// durations as the probes answer, and stay consistent when they are removed, cleared or converted
// before every answer is in.

#include <sys/stat.h>

#include <filesystem>

#include "conversion_window_fixture.h"

namespace ui {
namespace {

namespace texts = appfiles::texts;

// Its tests press Add and go on at once, so the probes are still unanswered when the next step
// comes; probesDone is the point where they are let finish.
class AddingTest : public ConversionWindowTest {
 protected:
  // Presses Add without waiting for the probes.
  void pickFiles(const std::vector<std::string>& paths) {
    // The choice is queued before the press, because the handler takes it in place of a file
    // dialog.
    prompter.fileChoices.push_back(paths);
    pressButton(IDC_ADD_FILES);
  }
  std::vector<std::string> tones(int count) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
      paths.push_back(folder.file("tone " + std::to_string(i) + ".wav"));
      // Tone number i lasts i seconds, so a duration in the list tells which file it was read
      // from.
      EXPECT_TRUE(testing_support::generateTone(paths.back(), i));
    }
    return paths;
  }
  bool probesDone() {
    // Pumps events while it waits, since the answers reach the rows through the event loop.
    return pumpUntil([this] { return !probe().adder().busy(); });
  }
};

// Five tones, a text file and a named pipe are picked together. The pipe has no writer, so opening
// it for reading would hang.
TEST_F(AddingTest, RowsAppearAtOnceInOrderAndTakeTheirOwnDurations) {
  std::vector<std::string> paths = tones(5);
  paths.push_back(folder.write("notes.txt", "words\n"));
  paths.push_back(folder.file("pipe"));
  ASSERT_EQ(mkfifo(paths.back().c_str(), 0600), 0);  // never opened, so never blocks
  pickFiles(paths);
  // Checked before any events are pumped: all seven rows must be there already, without a single
  // answer.
  ASSERT_EQ(fileList()->GetItemCount(), 7);
  for (int row = 0; row < 7; ++row) EXPECT_EQ(shownPath(row, kFileNameColumn), paths[row]);
  ASSERT_TRUE(probesDone());
  // Row 0 must show 1 second and row 4 must show 5, whatever order the probes finished in.
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(cell(row, kTimeLengthColumn), " 00:00:0" + std::to_string(row + 1)) << row;
  EXPECT_EQ(cell(5, kTimeLengthColumn), text(texts::kNoDurationText));
  EXPECT_EQ(cell(6, kTimeLengthColumn), text(texts::kNoDurationText));
}

TEST_F(AddingTest, RemoveAndClearWhileProbingKeepTheRestRight) {
  std::vector<std::string> paths = tones(8);
  pickFiles(paths);
  // Ticks rows 0, 2, 4 and 6, which Remove then takes out while their probes may still be running.
  for (int row = 0; row < 8; ++row) fileList()->CheckItem(row, row % 2 == 0);
  pressButton(IDC_REMOVE);
  ASSERT_TRUE(probesDone());
  ASSERT_TRUE(pumpUntilSettled());
  ASSERT_EQ(fileList()->GetItemCount(), 4);
  for (int row = 0; row < 4; ++row) {
    // What is left are the odd paths: row 3 now holds paths[7], the tone of 8 seconds. An answer
    // matched by the old row number would put a wrong duration here.
    EXPECT_EQ(shownPath(row, kFileNameColumn), paths[2 * row + 1]);
    EXPECT_EQ(cell(row, kTimeLengthColumn), " 00:00:0" + std::to_string(2 * row + 2));
  }

  // Four of the eight are still listed, so this adds back only the removed four; the list is then
  // cleared before their answers are in.
  pickFiles(paths);
  chooseMenu(ID_EDIT_CLEAR_ALL);
  ASSERT_TRUE(probesDone());
  ASSERT_TRUE(pumpUntilSettled());
  // Late answers for cleared rows must not bring a row back.
  EXPECT_EQ(fileList()->GetItemCount(), 0);
}

TEST_F(AddingTest, ConvertWhileProbingWaitsForTheAnswersAndKeepsTheOrder) {
  std::vector<std::string> paths = tones(3);
  pickFiles(paths);
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  formatList()->SetStringSelection("MP3 CD Quality(128 Kbps)");
  // Pressed straight after the pick, with no wait for the probes; the batch has to wait for the
  // durations itself.
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(cell(row, kProgressColumn), text(texts::kFinishedStatusText));
    EXPECT_EQ(shownPath(row, kOutputColumn), out("tone " + std::to_string(row + 1) + ".MP3"));
  }
}

TEST_F(AddingTest, AFileAlreadyListedIsNotAddedAgainAndTheStatusLineSaysSo) {
  const std::vector<std::string> paths = tones(3);
  // The same folder twice: once, then again with a new file in it.
  prompter.folderChoices.push_back(folder.path());
  chooseMenu(ID_FILE_ADD_FOLDER);
  ASSERT_TRUE(probesDone());
  ASSERT_EQ(fileList()->GetItemCount(), 3);
  // Nothing was skipped the first time, so the line stays empty.
  EXPECT_EQ(statusLine(), "");
  ASSERT_TRUE(testing_support::generateTone(folder.file("tone 4.wav"), 1));
  prompter.folderChoices.push_back(folder.path());
  chooseMenu(ID_FILE_ADD_FOLDER);
  ASSERT_TRUE(probesDone());
  ASSERT_EQ(fileList()->GetItemCount(), 4);
  EXPECT_EQ(shownPath(3, kFileNameColumn), folder.file("tone 4.wav"));
  // The folder now holds four tones: three are listed already and counted, and only the fourth is
  // new.
  EXPECT_EQ(statusLine(), "3 files were already in the list and were not added again.");

  // Picked files, one named twice in the same pick.
  pickFiles({paths[1], folder.write("notes.txt", "words\n"), paths[1]});
  ASSERT_TRUE(probesDone());
  ASSERT_EQ(fileList()->GetItemCount(), 5);
  // Both mentions of paths[1] count, as the file was listed before this pick; only notes.txt adds
  // a row, making five.
  EXPECT_EQ(statusLine(), "2 files were already in the list and were not added again.");

  // A removed row's file can be added again.
  ASSERT_EQ(shownPath(1, kFileNameColumn), paths[1]);
  // Leaves row 1 as the only ticked one, so Remove takes out just paths[1].
  for (int row = 0; row < 5; ++row) fileList()->CheckItem(row, row == 1);
  pressButton(IDC_REMOVE);
  ASSERT_EQ(fileList()->GetItemCount(), 4);
  pickFiles({paths[1]});
  ASSERT_TRUE(probesDone());
  ASSERT_EQ(fileList()->GetItemCount(), 5);
  window->selectLanguage(appfiles::Language::Chinese);
  pickFiles({paths[1]});
  ASSERT_TRUE(probesDone());
  EXPECT_EQ(fileList()->GetItemCount(), 5);
  // The count is worded in the language chosen in between, and the list still has five rows.
  EXPECT_EQ(statusLine(), "有 1 个文件已在列表中，未重复添加。");
}

}  // namespace
}  // namespace ui
