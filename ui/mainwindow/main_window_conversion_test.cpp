// Adding files, converting them with the real ffmpeg, and stopping a batch, as the user does it.

#include <filesystem>
#include <map>
#include <set>

#include <wx/bmpbuttn.h>
#include <wx/textctrl.h>

#include "appfiles/interface_texts.h"
#include "core/encoder_output.h"
#include "main_window_fixture.h"
#include "resources/resource_bitmap.h"
#include "resources/resource_ids.h"
#include "ui/mainwindow/file_list_batch_view.h"

namespace ui {

namespace {

namespace texts = appfiles::texts;
using testing_support::commandOutput;
using testing_support::shellQuoted;

// "codec format" as ffprobe names them.
std::string probed(const std::string& path) {
  return commandOutput(
      "ffprobe -v error -show_entries stream=codec_name:format=format_name "
      "-of default=noprint_wrappers=1:nokey=1 " +
      shellQuoted(path));
}

class ConversionWindowTest : public MainWindowTest {
 protected:
  std::string text(const appfiles::TextKey& key) { return appfiles::readInterfaceText(files, key); }
  std::string cell(int row, int column) {
    return std::string(fileList()->GetItemText(row, column).utf8_str());
  }
  std::string shownPath(int row, int column) {
    return window->conversion().fileList().pathShownAt(row, column);
  }
  wxTextCtrl* outputField() { return static_cast<wxTextCtrl*>(control(IDC_OUTPUT_FOLDER)); }
  std::string out(const std::string& name = "") { return folder.file("out") + "/" + name; }

  // Tones of `seconds` each, added through the file dialog.
  std::vector<std::string> addTones(int count, double seconds) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
      std::string path = folder.file("tone " + std::to_string(i) + ".wav");
      EXPECT_TRUE(testing_support::generateTone(path, seconds, 300 + 100 * i));
      paths.push_back(path);
    }
    addFiles(paths);
    return paths;
  }
  void addFiles(const std::vector<std::string>& paths) {
    prompter.fileChoices.push_back(paths);
    pressButton(IDC_ADD_FILES);
  }

  // Presses Convert with `preset` into the out folder, and waits for the batch to end while
  // recording every status each row shows.
  std::map<int, std::set<std::string>> convert(const std::string& preset) {
    formatList()->SetStringSelection(preset);
    outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
    pressButton(IDC_CONVERT);
    std::map<int, std::set<std::string>> seen;
    EXPECT_TRUE(pumpUntil([&] {
      for (int row = 0; row < fileList()->GetItemCount(); ++row)
        seen[row].insert(cell(row, ui::kProgressColumn));
      return session->converting == 0;
    }));
    pumpEvents();
    return seen;
  }

  // Whether the button shows the image of that number.
  bool buttonShows(int buttonId, int imageNumber) {
    wxImage shown =
        static_cast<wxBitmapButton*>(control(buttonId))->GetBitmapLabel().ConvertToImage();
    wxBitmapBundle bundle = resourceBitmap(imageNumber);
    wxImage expected = bundle.GetBitmap(bundle.GetDefaultSize()).ConvertToImage();
    return shown.IsOk() && shown.GetSize() == expected.GetSize() &&
           std::equal(shown.GetData(), shown.GetData() + shown.GetWidth() * shown.GetHeight() * 3,
                      expected.GetData());
  }

  void expectIdleControls() {
    EXPECT_TRUE(buttonShows(IDC_CONVERT, IDI_CONVERT));
    EXPECT_EQ(session->converting, 0);
    EXPECT_TRUE(outputField()->IsEnabled());
    EXPECT_TRUE(formatList()->IsEnabled());
    EXPECT_EQ(menuBar()->GetLabel(menuItemId(ID_ACTIVE_CONVERT)), "Star Converting");
  }

  testing_support::TemporaryFolder folder;
};

TEST_F(ConversionWindowTest, AddedFilesShowDurationSizeAndStartStatus) {
  addTones(3, 1.0);
  std::string notes = folder.write("notes.txt", "just a few words\n");
  fileList()->CheckItem(0, false);
  addFiles({notes});
  ASSERT_EQ(fileList()->GetItemCount(), 4);
  for (int row = 1; row < 4; ++row) EXPECT_TRUE(fileList()->IsItemChecked(row));
  // The cell shows the file's name; the row keeps its path for the batch and the tooltip.
  EXPECT_EQ(cell(1, ui::kFileNameColumn), "tone 2.wav");
  EXPECT_EQ(shownPath(1, ui::kFileNameColumn), folder.file("tone 2.wav"));
  EXPECT_EQ(cell(1, ui::kTimeLengthColumn), " 00:00:01");
  EXPECT_EQ(cell(1, ui::kSizeColumn), "172.34kb");
  EXPECT_EQ(cell(3, ui::kTimeLengthColumn), text(texts::kCanSpot));
  EXPECT_EQ(cell(3, ui::kSizeColumn), "0.02kb");
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(cell(row, ui::kProgressColumn), text(texts::kStatusStart));
    EXPECT_EQ(cell(row, ui::kOutputColumn), "");
    EXPECT_EQ(cell(row, ui::kFileSizeColumn), "");
  }
  for (auto [bytes, size] : {std::pair{1048575, "1024.00kb"}, std::pair{1048576, "1.00Mb"}}) {
    std::filesystem::resize_file(notes, bytes);
    addFiles({notes});
    EXPECT_EQ(cell(fileList()->GetItemCount() - 1, ui::kSizeColumn), size);
  }
}

TEST_F(ConversionWindowTest, ConvertsToMp3AndNumbersASecondRun) {
  addTones(3, 180.0);
  auto seen = convert("MP3 CD Quality(128 Kbps)");
  expectIdleControls();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    std::string output = out("tone " + std::to_string(row + 1) + ".MP3");
    EXPECT_TRUE(std::any_of(seen[row].begin(), seen[row].end(),
                            [](const std::string& s) { return s.ends_with("%"); }));
    EXPECT_EQ(cell(row, ui::kProgressColumn), text(texts::kStatusEnd));
    EXPECT_FALSE(fileList()->IsItemChecked(row));
    EXPECT_EQ(cell(row, ui::kOutputColumn), fileNameOf(output));
    EXPECT_EQ(shownPath(row, ui::kOutputColumn), output);
    ASSERT_TRUE(std::filesystem::exists(output));
    EXPECT_EQ(cell(row, ui::kFileSizeColumn),
              core::sizeText(std::filesystem::file_size(output), "Kb"));
    EXPECT_EQ(probed(output), "mp3\nmp3\n");
  }

  chooseMenu(ID_EDIT_CHECK_ALL);
  convert("MP3 CD Quality(128 Kbps)");
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(shownPath(row, ui::kOutputColumn), out("tone " + std::to_string(row + 1) + "-1.MP3"));
    EXPECT_TRUE(std::filesystem::exists(out("tone " + std::to_string(row + 1) + "-1.MP3")));
  }
}

TEST_F(ConversionWindowTest, StopDuringTheSecondOfThreeRows) {
  addTones(3, 180.0);
  formatList()->SetStringSelection("MP3 CD Quality(128 Kbps)");
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  pressButton(IDC_CONVERT);
  EXPECT_EQ(outputField()->GetValue(), wxString::FromUTF8(folder.file("out") + "/"));
  EXPECT_FALSE(outputField()->IsEnabled());
  EXPECT_FALSE(formatList()->IsEnabled());
  EXPECT_TRUE(buttonShows(IDC_CONVERT, IDI_STOP));
  EXPECT_FALSE(buttonShows(IDC_CONVERT, IDI_CONVERT));
  EXPECT_EQ(menuBar()->GetLabel(menuItemId(ID_ACTIVE_CONVERT)), "Stop Converting");
  ASSERT_TRUE(pumpUntil([&] {
    return window->conversion().batch().runningRows() == std::vector<int>{1} &&
           std::filesystem::exists(out("tone 2.MP3"));
  }));
  // A finished row leaves the button and the menu in their stop state while the batch goes on.
  ASSERT_TRUE(pumpUntil([&] { return cell(0, ui::kProgressColumn) == text(texts::kStatusEnd); }));
  EXPECT_TRUE(buttonShows(IDC_CONVERT, IDI_STOP));
  EXPECT_EQ(menuBar()->GetLabel(menuItemId(ID_ACTIVE_CONVERT)), "Stop Converting");

  prompter.yesNoAnswers.push_back(true);
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([&] { return cell(1, ui::kProgressColumn) == text(texts::kStop); }));
  pumpEvents();
  expectIdleControls();
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kIfStop));
  EXPECT_EQ(prompter.messages[0].caption, text(texts::kIfStopPrompt));
  EXPECT_EQ(prompter.messages[1].text, text(texts::kStop));

  EXPECT_EQ(cell(0, ui::kProgressColumn), text(texts::kStatusEnd));
  EXPECT_FALSE(fileList()->IsItemChecked(0));
  EXPECT_TRUE(fileList()->IsItemChecked(1));
  EXPECT_EQ(cell(1, ui::kFileSizeColumn), "");
  EXPECT_FALSE(std::filesystem::exists(out("tone 2.MP3")));
  EXPECT_TRUE(fileList()->IsItemChecked(2));
  EXPECT_EQ(cell(2, ui::kProgressColumn), text(texts::kStatusStart));
  EXPECT_FALSE(std::filesystem::exists(out("tone 3.MP3")));
}

TEST_F(ConversionWindowTest, StopAnsweredNoChangesNothing) {
  addTones(1, 180.0);
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  pressButton(IDC_CONVERT);
  prompter.yesNoAnswers.push_back(false);
  pressButton(IDC_CONVERT);
  EXPECT_EQ(session->converting, 1);
  EXPECT_TRUE(pumpUntil([&] { return session->converting == 0; }));
  EXPECT_EQ(cell(0, ui::kProgressColumn), text(texts::kStatusEnd));
}

TEST_F(ConversionWindowTest, OggAndAc3PresetsWriteRealFiles) {
  addTones(1, 2.0);
  convert("OGG High Quality(128 Kbps)");
  EXPECT_EQ(probed(out("tone 1.OGG")), "vorbis\nogg\n");
  chooseMenu(ID_EDIT_CHECK_ALL);
  convert("AC3 High Quality(1400 Kbps)");
  EXPECT_EQ(probed(out("tone 1.AC3")), "ac3\nac3\n");
}

TEST_F(ConversionWindowTest, FailingPresetShowsTheEncodersReason) {
  if (commandOutput("ffmpeg -hide_banner -encoders 2>/dev/null").find("amrnb") !=
      std::string::npos) {
    GTEST_SKIP() << "this ffmpeg can encode AMR-NB";
  }
  addTones(1, 2.0);
  convert("AMR High Quality");
  EXPECT_TRUE(cell(0, ui::kProgressColumn).starts_with("ERROR: ")) << cell(0, 2);
  EXPECT_NE(cell(0, ui::kProgressColumn).find("amr"), std::string::npos) << cell(0, 2);
  EXPECT_TRUE(fileList()->IsItemChecked(0));
  EXPECT_FALSE(std::filesystem::exists(out("tone 1.AMR")));
  expectIdleControls();
}

TEST_F(ConversionWindowTest, EmptyOutputFieldAsksForAFolderAndStartsNothing) {
  addTones(1, 1.0);
  outputField()->ChangeValue("");
  pressButton(IDC_CONVERT);
  EXPECT_EQ(session->converting, 0);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kDesInfo));
  EXPECT_EQ(std::string(outputField()->GetValue().utf8_str()), appfiles::defaultOutputFolder());
}

TEST_F(ConversionWindowTest, ClosingDuringABatchLetsTheEncoderFinishItsFile) {
  addTones(2, 180.0);
  formatList()->SetStringSelection("MP3 CD Quality(128 Kbps)");
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(out("tone 1.MP3")); }));
  window->Close();
  ASSERT_TRUE(pumpUntil([&] { return !window; }));
  // The encoder in hand runs to the end of its file; no further row is taken up.
  ASSERT_TRUE(pumpUntil([&] {
    return commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 " +
                         shellQuoted(out("tone 1.MP3")))
        .starts_with("180.");
  }));
  pumpEvents();
  EXPECT_FALSE(std::filesystem::exists(out("tone 2.MP3")));
}

}  // namespace

}  // namespace ui
