// The Active menu's output choices (Keep Folder Structure, When the Output Exists, Embed Folder
// Art, Save Beside Each Source, Move the Originals to the Trash), with the real ffmpeg on short
// tones and the stand-in encoder for a failure.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "appfiles/interface_texts.h"
#include "appfiles/loudness_choices.h"
#include "appfiles/output_choices.h"
#include "conversion_window_fixture.h"
#include "ui/mainwindow/file_list_batch_view.h"
#include "ui/mainwindow/output_choices_menu.h"

namespace ui {
namespace {

namespace fs = std::filesystem;
using testing_support::commandOutput;
using testing_support::shellQuoted;

constexpr const char* kMp3 = "MP3 CD Quality(128 Kbps)";

class OutputChoicesWindowTest : public ConversionWindowTest {
 protected:
  std::string tone(const std::string& name) {
    std::string path = folder.file(name);
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(testing_support::generateTone(path, 0.5));
    return path;
  }
};

TEST_F(OutputChoicesWindowTest, ChoicesStartAtTheDefaultsAndAreRemembered) {
  EXPECT_FALSE(isChecked(ID_KEEP_FOLDER_STRUCTURE));
  EXPECT_TRUE(isChecked(ID_IF_EXISTS_NUMBER));

  chooseMenu(ID_KEEP_FOLDER_STRUCTURE);
  chooseMenu(ID_IF_EXISTS_SKIP);
  EXPECT_TRUE(appfiles::readKeepFolderStructure(files));
  EXPECT_EQ(appfiles::readIfOutputExists(files), appfiles::IfOutputExists::Skip);
  window->Destroy();
  ASSERT_TRUE(pumpUntil([this] { return !window; }));

  appfiles::ApplicationFiles again;
  window = new CMyIDEDlg(again, session, prompter);
  window->OnInitDialog();
  EXPECT_TRUE(isChecked(ID_KEEP_FOLDER_STRUCTURE));
  EXPECT_TRUE(isChecked(ID_IF_EXISTS_SKIP));
  EXPECT_FALSE(isChecked(ID_IF_EXISTS_NUMBER));

  // The items speak the interface language and keep their marks through a switch.
  window->selectLanguage(appfiles::Language::Chinese);
  EXPECT_EQ(menuBar()->FindItem(menuItemId(ID_KEEP_FOLDER_STRUCTURE))->GetItemLabelText(),
            wxString::FromUTF8("保持文件夹结构"));
  EXPECT_EQ(menuBar()->FindItem(menuItemId(ID_IF_EXISTS_SKIP))->GetItemLabelText(),
            wxString::FromUTF8("跳过"));
  EXPECT_TRUE(isChecked(ID_KEEP_FOLDER_STRUCTURE));
  EXPECT_TRUE(isChecked(ID_IF_EXISTS_SKIP));
  // The window stores its place in `again` as it goes.
  window->Destroy();
  ASSERT_TRUE(pumpUntil([this] { return !window; }));
}

TEST_F(OutputChoicesWindowTest, KeepFolderStructureMirrorsTheAddedFolderBelowItsName) {
  tone("Music/Artist/Album 1/t.wav");
  tone("Music/Artist/Album 2/t.wav");
  std::string single = tone("single.wav");
  chooseMenu(ID_KEEP_FOLDER_STRUCTURE);
  prompter.folderChoices.push_back(folder.file("Music/Artist"));
  chooseMenu(ID_FILE_ADD_FOLDER);
  ASSERT_TRUE(pumpUntil([this] { return !probe().adder().busy(); }));
  addFiles({single});
  ASSERT_EQ(fileList()->GetItemCount(), 3);

  convert(kMp3);
  const std::vector<std::string> expected{out("Artist/Album 1/t.MP3"), out("Artist/Album 2/t.MP3"),
                                          out("single.MP3")};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(cell(row, kProgressColumn), text(appfiles::texts::kFinishedStatusText)) << row;
    EXPECT_EQ(shownPath(row, kOutputColumn), expected[row]);
    EXPECT_EQ(probed(expected[row]), "mp3\nmp3\n") << expected[row];
  }
  EXPECT_EQ(testing_support::fileNamesIn(out()), (std::set<std::string>{"Artist", "single.MP3"}));
}

TEST_F(OutputChoicesWindowTest, EachPolicyForAnOutputThatExists) {
  // Two sources named alike in different folders, whose output name is taken.
  const std::vector<std::string> inputs{tone("a/tone.wav"), tone("b/tone.wav")};
  struct Case {
    int command;
    std::vector<std::string> outputs;  // each row's
    std::set<std::string> names;
    bool converted;  // else skipped
    bool oldKept;
  };
  for (const Case& c : {
           Case{ID_IF_EXISTS_NUMBER,
                {out("tone-1.MP3"), out("tone-2.MP3")},
                {"tone.MP3", "tone-1.MP3", "tone-2.MP3"},
                true,
                true},
           Case{ID_IF_EXISTS_SKIP, {out("tone.MP3"), out("tone.MP3")}, {"tone.MP3"}, false, true},
           // The second row never replaces what the first wrote.
           Case{ID_IF_EXISTS_OVERWRITE,
                {out("tone.MP3"), out("tone-1.MP3")},
                {"tone.MP3", "tone-1.MP3"},
                true,
                false},
       }) {
    fs::remove_all(out());
    fs::create_directories(out());
    std::ofstream(out("tone.MP3")) << "old";
    window->clearFileList();
    addFiles(inputs);
    chooseMenu(c.command);
    ASSERT_TRUE(isChecked(c.command));

    convert(kMp3);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(cell(row, kProgressColumn),
                text(c.converted ? appfiles::texts::kFinishedStatusText
                                 : appfiles::texts::kOutputExistsStatusText))
          << c.command << " row " << row;
      // Converted or skipped, the user asked nothing more of the row.
      EXPECT_FALSE(fileList()->IsItemChecked(row)) << c.command << " row " << row;
      EXPECT_EQ(shownPath(row, kOutputColumn), c.outputs[row]) << c.command << " row " << row;
    }
    EXPECT_EQ(testing_support::fileNamesIn(out()), c.names) << c.command;
    EXPECT_EQ(fs::file_size(out("tone.MP3")) == 3u, c.oldKept) << c.command;
  }
}

TEST_F(OutputChoicesWindowTest, OverwriteNeverReplacesTheInput) {
  // Converting WAV into the folder it lies in: its output would take its own name.
  std::string input = tone("out/x.WAV");
  const auto inputSize = fs::file_size(input);
  addFiles({input});
  chooseMenu(ID_IF_EXISTS_OVERWRITE);
  convert("WAV High Quality(1400 Kbps)");
  EXPECT_EQ(cell(0, kProgressColumn), text(appfiles::texts::kFinishedStatusText));
  EXPECT_EQ(shownPath(0, kOutputColumn), out("x-1.WAV"));
  EXPECT_EQ(fs::file_size(input), inputSize);
}

// Active > Embed Folder Art: on at first, a folder's cover goes into an MP3 whose source has
// none; turned off, it is remembered and the next output has no picture.
TEST_F(OutputChoicesWindowTest, EmbedFolderArtPutsTheFoldersCoverInUntilTurnedOff) {
  EXPECT_TRUE(isChecked(ID_EMBED_FOLDER_ART));
  const std::string input = tone("album/song.wav");
  EXPECT_EQ(commandOutput("ffmpeg -v error -y -f lavfi -i color=c=red:s=24x16 -frames:v 1 -f "
                          "image2 -c:v mjpeg " +
                          shellQuoted(folder.file("album/Cover.JPG")) + " 2>&1"),
            "");
  addFiles({input});
  const auto pictures = [](const std::string& path) {
    return commandOutput(
        "ffprobe -v error -select_streams v -show_entries stream=codec_name -of "
        "csv=p=0 " +
        shellQuoted(path));
  };
  convert(kMp3);
  EXPECT_EQ(pictures(out("song.MP3")), "mjpeg\n");

  chooseMenu(ID_EMBED_FOLDER_ART);
  EXPECT_FALSE(appfiles::readEmbedFolderArt(files));
  fileList()->CheckItem(0, true);
  convert(kMp3);
  EXPECT_EQ(pictures(out("song-1.MP3")), "");
  restart();
  EXPECT_FALSE(isChecked(ID_EMBED_FOLDER_ART));
}

// The output folder is not used: the field and Browse wait until the choice is turned off.
TEST_F(OutputChoicesWindowTest, BesideEachSourceWritesInTheSourcesFoldersAndIsRemembered) {
  addFiles({tone("a/one.wav"), tone("b/two.wav")});
  chooseMenu(ID_BESIDE_SOURCE);
  EXPECT_TRUE(appfiles::readOutputBesideSource(files));
  EXPECT_FALSE(outputField()->IsEnabled());
  EXPECT_FALSE(control(IDC_BROWSE)->IsEnabled());

  formatList()->SetStringSelection(kMp3);
  outputField()->ChangeValue("");  // would be refused were it used
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([&] {
    return !session->converting && probe().conversion().batch().isIdle() &&
           formatList()->IsEnabled();
  }));
  EXPECT_TRUE(fs::is_regular_file(folder.file("a/one.MP3")));
  EXPECT_TRUE(fs::is_regular_file(folder.file("b/two.MP3")));
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_FALSE(outputField()->IsEnabled());
  EXPECT_TRUE(statusLink()->IsShown());

  restart();
  EXPECT_TRUE(isChecked(ID_BESIDE_SOURCE));
  EXPECT_FALSE(outputField()->IsEnabled());
  chooseMenu(ID_BESIDE_SOURCE);
  EXPECT_TRUE(outputField()->IsEnabled());
  EXPECT_TRUE(control(IDC_BROWSE)->IsEnabled());
}

// The gain is written as a tag; the loudness it comes from is said in the row's tooltip.
TEST_F(OutputChoicesWindowTest, ReplayGainTagsTheOutputAndTheRowsTipSaysTheLoudness) {
  addFiles({tone("a.wav")});
  chooseMenu(ID_REPLAYGAIN);
  EXPECT_TRUE(appfiles::readReplayGain(files));
  convert(kMp3);
  const std::string gain = commandOutput(
      "ffprobe -v error -show_entries format_tags=REPLAYGAIN_TRACK_GAIN -of csv=p=0 " +
      shellQuoted(out("a.MP3")));
  EXPECT_NE(gain.find(" dB"), std::string::npos) << gain;
  const std::string tip = shownPath(0, kProgressColumn);
  EXPECT_EQ(tip.rfind(text(appfiles::texts::kFinishedStatusText), 0), 0u) << tip;
  EXPECT_NE(tip.find(" LUFS, gain "), std::string::npos) << tip;
}

// An album whose files did not all convert keeps track tags only; the status line says so.
TEST_F(OutputChoicesWindowTest, AnAlbumWithoutAlbumGainIsCountedOnTheStatusLine) {
  tone("album/1.wav");
  const std::string gone = tone("album/2.wav");
  prompter.folderChoices.push_back(folder.file("album"));
  chooseMenu(ID_FILE_ADD_FOLDER);
  ASSERT_TRUE(
      pumpUntil([&] { return fileList()->GetItemCount() == 2 && !probe().adder().busy(); }));
  chooseMenu(ID_REPLAYGAIN);
  fs::remove(gone);
  convert(kMp3);
  EXPECT_NE(statusLine().find("1 without album gain"), std::string::npos) << statusLine();
  const std::string why = toUtf8(window->GetStatusBar()->GetToolTipText());
  EXPECT_NE(why.find("no album tags"), std::string::npos) << why;
}

}  // namespace

// Only a source whose output stands complete goes to the Trash; a failed one stays.
TEST_F(StandInWindowTest, MoveOriginalsToTheTrashTakesOnlyConvertedSources) {
  addStandIns({{"good.wav", "duration=1\n"}, {"bad.wav", "duration=1\nexit=1\nreason=broken\n"}});
  chooseMenu(ID_TRASH_ORIGINALS);
  EXPECT_TRUE(appfiles::readTrashOriginals(files));
  convert("MP3 CD Quality(128 Kbps)");
  const std::string trash = home.path() + "/.local/share/Trash/";
  EXPECT_FALSE(fs::exists(folder.file("good.wav")));
  EXPECT_TRUE(fs::is_regular_file(trash + "files/good.wav"));
  EXPECT_TRUE(fs::is_regular_file(trash + "info/good.wav.trashinfo"));
  EXPECT_TRUE(fs::is_regular_file(folder.file("bad.wav")));
  EXPECT_FALSE(fs::exists(trash + "files/bad.wav"));
}

namespace {}  // namespace
}  // namespace ui
