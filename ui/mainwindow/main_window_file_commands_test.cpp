// The file-list commands, Browse and Open of the output folder, and what a batch refuses.

#include <filesystem>

#include <wx/textctrl.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"
#include "platform/paths.h"
#include "platform/profile_file.h"
#include "ui/mainwindow/file_list_batch_view.h"

namespace ui {

namespace {

// Works on small text files named n0, n1 and so on, which are listed like any file but need no
// encoding. The temporary folder lasts as long as the test.
class FileCommandsTest : public MainWindowTest {
 protected:
  // Text files are added fastest: the probe rejects them at once.
  void addNotes(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(folder.write("n" + std::to_string(i), "x"));
    prompter.fileChoices.push_back(paths);
    pressButton(IDC_ADD_FILES);
    // Returns only when the probes are done, so no late answer changes the list during a test.
    ASSERT_TRUE(pumpUntil([this] { return !probe().adder().busy(); }));
  }
  std::vector<std::string> names() {
    std::vector<std::string> result;
    for (int row = 0; row < fileList()->GetItemCount(); ++row)
      result.push_back(
          std::filesystem::path(fileList()->GetItemText(row).ToStdString()).filename());
    return result;
  }
  wxTextCtrl* outputField() { return static_cast<wxTextCtrl*>(control(IDC_OUTPUT_FOLDER)); }

  testing_support::TemporaryFolder folder;
};

TEST_F(FileCommandsTest, RemoveKeepsTheUncheckedRowsInOrder) {
  addNotes(5);
  // Sets a known start, after which rows 1 and 3 are the only ones ticked and so the only ones to
  // go.
  chooseMenu(ID_EDIT_UNCHECK_ALL);
  for (int row : {0, 2, 4}) fileList()->CheckItem(row, false);
  for (int row : {1, 3}) fileList()->CheckItem(row, true);
  // Row 4 is selected, not ticked; the two marks are separate, and Remove goes by the tick. With
  // rows 1 and 3 gone, n4 moves up to row 2 and the selection must move with it.
  fileList()->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  pressButton(IDC_REMOVE);
  EXPECT_EQ(names(), (std::vector<std::string>{"n0", "n2", "n4"}));
  // The selection stays with its row, and no other row takes it.
  EXPECT_EQ(fileList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);
  // Searching on from row 2 finds nothing, so the selection was not also left on another row.
  EXPECT_EQ(fileList()->GetNextItem(2, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
  pressButton(IDC_REMOVE);  // nothing checked: nothing changes
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(FileCommandsTest, CommandsThatChangeTheListOrFolderAreRefusedDuringABatch) {
  addNotes(2);
  // The flag alone stands for a running batch: no encoder is started, and the commands have to
  // refuse on the flag.
  session->converting = true;
  const std::string cannot =
      appfiles::readInterfaceText(files, appfiles::texts::kBusyConvertingText);
  // These choices are there to be left over: a command that opened its dialog in spite of the
  // batch would use one up.
  prompter.fileChoices.push_back({folder.write("late", "x")});
  prompter.folderChoices.push_back(folder.path());
  for (auto [name, command] :
       {std::pair{"add", ID_FILE_ADD}, std::pair{"remove", ID_FILE_REMOVE},
        std::pair{"clear", ID_EDIT_CLEAR_ALL}, std::pair{"exit", ID_FILE_EXIT}}) {
    // Cleared each round, so that exactly one refusal is counted for each command.
    prompter.messages.clear();
    chooseMenu(command);
    ASSERT_EQ(prompter.messages.size(), 1u) << name;
    EXPECT_EQ(prompter.messages[0].text, cannot) << name;
  }
  prompter.messages.clear();
  pressButton(IDC_BROWSE);
  window->addDroppedFiles({folder.path()});
  // One refusal for Browse and one for the drop.
  EXPECT_EQ(prompter.messages.size(), 2u);
  EXPECT_TRUE(prompter.folderTitles.empty());
  EXPECT_EQ(prompter.fileChoices.size(), 1u);  // no dialog opened
  EXPECT_EQ(fileList()->GetItemCount(), 2);
  EXPECT_FALSE(closing());
  // No real batch will end and reset this, so the test does it.
  session->converting = false;
}

// A dropped folder stands for the audio files of its whole tree, in path order; hidden files,
// covers and notes inside it are left out, while a file dropped by itself is listed whatever it
// holds.
TEST_F(FileCommandsTest, DroppedFolderAddsTheAudioFilesOfItsWholeTree) {
  for (const char* name : {"album/b.wav", "album/a.wav", "album/disc 2/c.wav", "album/.hidden.wav",
                           "album/.hidden folder/d.wav"}) {
    // Makes each parent folder first, as the tone cannot be written into a missing one.
    std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
    ASSERT_TRUE(testing_support::generateTone(folder.file(name), 0.5));
  }
  folder.write("album/notes.txt", "x");
  folder.write("single", "x");
  // The link leads back to the folder that holds it. Following it would list the same songs again
  // under longer paths, without end.
  std::filesystem::create_directory_symlink(folder.file("album"), folder.file("album/loop"));
  window->addDroppedFiles({folder.file("single"), folder.file("album")});
  ASSERT_TRUE(pumpUntil([this] { return !probe().adder().busy(); }));
  // "single" comes first because it was dropped first; inside the album, path order puts a.wav and
  // b.wav before "disc 2/c.wav".
  EXPECT_EQ(names(), (std::vector<std::string>{"single", "a.wav", "b.wav", "c.wav"}));
  EXPECT_TRUE(fileList()->IsItemChecked(3));
  // Half a second is shown as zero whole seconds, which differs from the text for a file without a
  // duration.
  EXPECT_EQ(fileList()->GetItemText(1, kTimeLengthColumn), " 00:00:00");
}

TEST_F(FileCommandsTest, AddFolderCommandAddsTheTree) {
  std::filesystem::create_directories(folder.file("music/artist"));
  ASSERT_TRUE(testing_support::generateTone(folder.file("music/artist/x.wav"), 0.5));
  // The sound lies one level further down, in "artist", so it is found only if the search goes
  // into subfolders.
  prompter.folderChoices.push_back(folder.file("music"));
  chooseMenu(ID_FILE_ADD_FOLDER);
  ASSERT_TRUE(pumpUntil([this] { return !probe().adder().busy(); }));
  EXPECT_EQ(names(), std::vector<std::string>{"x.wav"});
  EXPECT_EQ(prompter.folderTitles, std::vector<std::string>{appfiles::readInterfaceText(
                                       files, appfiles::texts::kAddFolderPickerText)});
}

TEST_F(FileCommandsTest, BrowseStoresTheChosenFolderWithOneTrailingSeparator) {
  const std::string chosen = folder.path();
  prompter.folderChoices.push_back(chosen);
  prompter.folderChoices.push_back(platform::withTrailingSeparator(chosen));
  prompter.folderChoices.push_back(folder.file("missing"));  // not a folder: ignored
  // The three rounds choose the folder without a separator, with one, and a folder that does not
  // exist; after each one the same text must stand.
  for (int round = 0; round < 3; ++round) {
    pressButton(IDC_BROWSE);
    EXPECT_EQ(std::string(outputField()->GetValue().utf8_str()),
              platform::withTrailingSeparator(chosen));
    // The choice is kept in three places that must agree: the field, the value in memory and the
    // stored setting.
    EXPECT_EQ(files.outputFolder, platform::withTrailingSeparator(chosen));
    EXPECT_EQ(appfiles::readStoredOutputFolder(files), platform::withTrailingSeparator(chosen));
  }
  EXPECT_EQ(prompter.folderTitles.front(),
            appfiles::readInterfaceText(files, appfiles::texts::kFolderPickerText));
}

TEST_F(FileCommandsTest, OpenHandsTheFieldTextToTheFileManager) {
  std::vector<std::string> opened;
  // Takes the place of the file manager and records what it would have been given.
  probe().setFolderOpener([&](const std::string& path) { opened.push_back(path); });
  // The folder need not exist or have been stored: the text goes over as it stands in the field,
  // spaces and Chinese characters included, with no separator added.
  outputField()->ChangeValue(wxString::FromUTF8("/typed by hand/文件夹"));
  pressButton(IDC_OPEN_FOLDER);
  EXPECT_EQ(opened, std::vector<std::string>{"/typed by hand/文件夹"});
}

TEST_F(FileCommandsTest, RowFinishedOutsideTheListIsIgnored) {
  addNotes(1);
  // With one row in the list, -1 and 1 lie just outside it on either side.
  for (int row : {-1, 1})
    probe().conversion().fileList().show(core::BatchEvent::converted(row, "", 0));
  EXPECT_TRUE(fileList()->IsItemChecked(0));
  // The same event for a row that does exist unticks it and shows it finished, so the two before
  // were ignored because of their row numbers.
  probe().conversion().fileList().show(core::BatchEvent::converted(0, "", 0));
  EXPECT_FALSE(fileList()->IsItemChecked(0));
  EXPECT_EQ(std::string(fileList()->GetItemText(0, ui::kProgressColumn).utf8_str()),
            appfiles::readInterfaceText(files, appfiles::texts::kFinishedStatusText));
}

}  // namespace

}  // namespace ui
