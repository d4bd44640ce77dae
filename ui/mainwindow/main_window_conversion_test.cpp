// Adding files, converting them with the real ffmpeg, and stopping a batch, as the user does it.

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include <wx/bmpbuttn.h>
#include <wx/textctrl.h>

#include "appfiles/interface_texts.h"
#include "conversion_window_fixture.h"
#include "core/encoder_output.h"
#include "core/output_reservation.h"
#include "platform/paths.h"
#include "resources/resource_bitmap.h"
#include "resources/resource_ids.h"
#include "ui/mainwindow/file_list_batch_view.h"

namespace ui {

namespace {

namespace texts = appfiles::texts;
using testing_support::commandOutput;
using testing_support::shellQuoted;

// Row 0 is unticked before the text file is added, and the check of the ticks starts at row 1, so
// it covers the rows that should still be ticked, the new one among them.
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
  EXPECT_EQ(cell(1, ui::kInputSizeColumn), "172.34kb");
  EXPECT_EQ(cell(3, ui::kTimeLengthColumn), text(texts::kNoDurationText));
  // The text is 17 bytes, and 17 / 1024 = 0.0166, shown as 0.02.
  EXPECT_EQ(cell(3, ui::kInputSizeColumn), "0.02kb");
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(cell(row, ui::kProgressColumn), text(texts::kWaitingStatusText));
    EXPECT_EQ(cell(row, ui::kOutputColumn), "");
    EXPECT_EQ(cell(row, ui::kOutputSizeColumn), "");
  }
  // The two sides of the change of unit: 1048575 bytes are still below 1024 * 1024 and round up to
  // 1024.00kb, while one byte more is shown as 1.00Mb.
  for (auto [bytes, size] : {std::pair{1048575, "1024.00kb"}, std::pair{1048576, "1.00Mb"}}) {
    // A file already listed is not added again, so each size is a file of its own.
    const std::string sized = folder.write(std::string(size) + ".txt", "");
    // Stretches the empty file to the wanted length without writing its contents.
    std::filesystem::resize_file(sized, bytes);
    addFiles({sized});
    EXPECT_EQ(cell(fileList()->GetItemCount() - 1, ui::kInputSizeColumn), size);
  }
}

TEST_F(StandInWindowTest, TheRunningRowShowsHowFarItHasCome) {
  // Held at 45 of its 100 seconds, the row stays there for as long as the progress timer takes.
  addStandIns({{"half.wav", heldAt(45)}, {"waiting.wav", heldAt(10)}});
  startBatch();
  EXPECT_TRUE(pumpUntil([&] { return cell(0, kProgressColumn) == "45.00%"; }))
      << cell(0, kProgressColumn);
  EXPECT_EQ(cell(1, kProgressColumn), text(texts::kWaitingStatusText));
  stopBatch();
  // The held row never finishes by itself; it leaves 45.00% only because the batch is stopped.
  EXPECT_TRUE(
      pumpUntil([&] { return cell(0, kProgressColumn) == text(texts::kStoppedStatusText); }));
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
}

// The same three files are converted twice into one folder. The second run must leave the first
// outputs alone and take new names.
TEST_F(ConversionWindowTest, ConvertsToMp3AndNumbersASecondRun) {
  addTones(3, 2.0);
  convert("MP3 CD Quality(128 Kbps)");
  expectIdleControls();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    std::string output = out("tone " + std::to_string(row + 1) + ".MP3");
    EXPECT_EQ(cell(row, ui::kProgressColumn), text(texts::kFinishedStatusText));
    // A finished row loses its tick, which is why the second run has to tick them all again first.
    EXPECT_FALSE(fileList()->IsItemChecked(row));
    EXPECT_EQ(cell(row, ui::kOutputColumn), platform::fileNameOf(output));
    EXPECT_EQ(shownPath(row, ui::kOutputColumn), output);
    ASSERT_TRUE(std::filesystem::exists(output));
    // The expected size is worked out from the file on disk, so the cell must show the finished
    // output and not an earlier, smaller size.
    EXPECT_EQ(cell(row, ui::kOutputSizeColumn),
              core::sizeText(std::filesystem::file_size(output), "Kb"));
    // The first word is the codec and the second the container, so a file with the right name but
    // other contents fails.
    EXPECT_EQ(probed(output), "mp3\nmp3\n");
  }

  chooseMenu(ID_EDIT_CHECK_ALL);
  convert("MP3 CD Quality(128 Kbps)");
  for (int row = 0; row < 3; ++row) {
    // "tone 1.MP3" is taken by the first run, so the second writes "tone 1-1.MP3".
    EXPECT_EQ(shownPath(row, ui::kOutputColumn), out("tone " + std::to_string(row + 1) + "-1.MP3"));
    EXPECT_TRUE(std::filesystem::exists(out("tone " + std::to_string(row + 1) + "-1.MP3")));
  }
}

TEST_F(ConversionWindowTest, ANameThatIsNotUtf8IsShownReadablyAndConvertsUnderItsOwnBytes) {
  // A Latin-1 name from an old disc: its bytes are the file's name, whatever the list shows.
  std::string latin1 = folder.file("caf\xE9.wav");
  ASSERT_TRUE(testing_support::generateTone(latin1, 1.0));
  window->addDroppedFiles({latin1});
  // Waits only for the row to appear, not for its duration; that is checked after the conversion.
  ASSERT_TRUE(pumpUntil([&] { return fileList()->GetItemCount() == 1; }));
  convert("MP3 CD Quality(128 Kbps)");
  // The byte E9 alone is not valid UTF-8, so the cell shows the replacement character U+FFFD in
  // its place, while the path kept for the row still has the byte.
  EXPECT_EQ(cell(0, ui::kFileNameColumn), "caf\uFFFD.wav");
  EXPECT_EQ(shownPath(0, ui::kFileNameColumn), latin1);
  EXPECT_EQ(cell(0, ui::kTimeLengthColumn), " 00:00:01");
  EXPECT_EQ(cell(0, ui::kProgressColumn), text(texts::kFinishedStatusText));
  EXPECT_EQ(cell(0, ui::kOutputColumn), "caf\uFFFD.MP3");
  // The output carries the original byte as well; a name built from the shown text would be a
  // different file.
  EXPECT_EQ(probed(out("caf\xE9.MP3")), "mp3\nmp3\n");
}

// Three minutes of sound per file leave time to act while the second row is still being encoded.
// One row must end finished, one stopped and one untouched.
TEST_F(ConversionWindowTest, StopDuringTheSecondOfThreeRows) {
  addTones(3, 180.0);
  formatList()->SetStringSelection("MP3 CD Quality(128 Kbps)");
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  pressButton(IDC_CONVERT);
  // Starting the batch rewrites the typed folder with a trailing separator, then locks the field
  // and the format list until the batch is over.
  EXPECT_EQ(outputField()->GetValue(),
            wxString::FromUTF8(platform::withTrailingSeparator(folder.file("out"))));
  EXPECT_FALSE(outputField()->IsEnabled());
  EXPECT_FALSE(formatList()->IsEnabled());
  EXPECT_TRUE(buttonShows(IDC_CONVERT, IDI_STOP));
  EXPECT_FALSE(buttonShows(IDC_CONVERT, IDI_CONVERT));
  EXPECT_EQ(itemText(ID_ACTIVE_CONVERT), "Stop Converting");
  // Both conditions are needed: the second row being the only one running, and its partial file
  // being on disk, so that the stop meets an encoder that has begun to write.
  ASSERT_TRUE(pumpUntil([&] {
    return probe().conversion().batch().runningRows() == std::vector<int>{1} &&
           std::filesystem::exists(core::partialPathFor(out("tone 2.MP3")));
  }));
  // A finished row leaves the button and the menu in their stop state while the batch goes on.
  ASSERT_TRUE(
      pumpUntil([&] { return cell(0, ui::kProgressColumn) == text(texts::kFinishedStatusText); }));
  EXPECT_TRUE(buttonShows(IDC_CONVERT, IDI_STOP));
  EXPECT_EQ(itemText(ID_ACTIVE_CONVERT), "Stop Converting");

  // The answer is queued first, because the question is asked while the press is being handled.
  prompter.yesNoAnswers.push_back(true);
  pressButton(IDC_CONVERT);
  ASSERT_TRUE(
      pumpUntil([&] { return cell(1, ui::kProgressColumn) == text(texts::kStoppedStatusText); }));
  ASSERT_TRUE(pumpUntil([&] { return batchEndShown(); }));
  expectIdleControls();
  // First the question, then the notice that the batch was stopped.
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kStopQuestionText));
  EXPECT_EQ(prompter.messages[0].caption, text(texts::kStopQuestionCaption));
  EXPECT_EQ(prompter.messages[1].text, text(texts::kStoppedText));

  EXPECT_EQ(cell(0, ui::kProgressColumn), text(texts::kFinishedStatusText));
  EXPECT_FALSE(fileList()->IsItemChecked(0));
  // The stopped row and the one never started keep their ticks, so the next Convert would take
  // them up again; the finished row does not.
  EXPECT_TRUE(fileList()->IsItemChecked(1));
  EXPECT_EQ(cell(1, ui::kOutputColumn), "");
  EXPECT_EQ(cell(1, ui::kOutputSizeColumn), "");
  // Neither the final name nor the output cells may suggest that the stopped row produced a file.
  EXPECT_FALSE(std::filesystem::exists(out("tone 2.MP3")));
  EXPECT_TRUE(fileList()->IsItemChecked(2));
  EXPECT_EQ(cell(2, ui::kProgressColumn), text(texts::kWaitingStatusText));
  EXPECT_FALSE(std::filesystem::exists(out("tone 3.MP3")));
}

TEST_F(ConversionWindowTest, StopAnsweredNoChangesNothing) {
  addTones(1, 180.0);
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  pressButton(IDC_CONVERT);
  // The second press of the same button asks to stop, and No is the answer waiting for it.
  prompter.yesNoAnswers.push_back(false);
  pressButton(IDC_CONVERT);
  EXPECT_TRUE(session->converting);
  // The batch then runs to its own end, which shows that the refused stop did not disturb the
  // encoder.
  EXPECT_TRUE(pumpUntil([&] { return !session->converting; }));
  EXPECT_EQ(cell(0, ui::kProgressColumn), text(texts::kFinishedStatusText));
}

// One source goes through three presets in turn. It is ticked again before each further run
// because finishing unticks it, and the extensions differ, so no output gets a number added.
TEST_F(ConversionWindowTest, OggAc3AndAmrPresetsWriteRealFiles) {
  addTones(1, 2.0);
  convert("OGG High Quality(128 Kbps)");
  EXPECT_EQ(probed(out("tone 1.OGG")), "vorbis\nogg\n");
  chooseMenu(ID_EDIT_CHECK_ALL);
  convert("AC3 High Quality(1400 Kbps)");
  EXPECT_EQ(probed(out("tone 1.AC3")), "ac3\nac3\n");
  // Also where ffmpeg itself has no AMR-NB encoder.
  chooseMenu(ID_EDIT_CHECK_ALL);
  convert("AMR High Quality");
  EXPECT_EQ(cell(0, ui::kProgressColumn), text(texts::kFinishedStatusText));
  EXPECT_EQ(probed(out("tone 1.AMR")), "amr_nb\namr\n");
}

// The width of every column together.
int columnsWidth(const wxListCtrl& list) {
  int total = 0;
  for (int column = 0; column < list.GetColumnCount(); ++column)
    total += list.GetColumnWidth(column);
  return total;
}

// The row outlives its file: the file is gone by the time the encoder opens it, so the error text
// comes from a real failed run.
TEST_F(ConversionWindowTest, FailingConversionShowsTheEncodersReason) {
  // The file goes away after it was added.
  std::vector<std::string> tones = addTones(1, 2.0);
  std::filesystem::remove(tones[0]);
  // Taken before the conversion, as the failure is expected to widen this column.
  const int progressWidth = fileList()->GetColumnWidth(kProgressColumn);
  convert("MP3 CD Quality(128 Kbps)");
  const std::string shown = cell(0, ui::kProgressColumn);
  EXPECT_TRUE(shown.starts_with("ERROR: ")) << shown;
  EXPECT_NE(shown.find("No such file or directory"), std::string::npos) << shown;
  // The whole reason is in the cell's tooltip, and the column has widened towards it without
  // pushing the list wider than its window.
  EXPECT_EQ(tooltipOver(0, kProgressColumn, shown), shown);
  EXPECT_GT(fileList()->GetColumnWidth(kProgressColumn), progressWidth);
  // The widening has a limit: all columns together must still fit the client area, so that a long
  // reason does not force sideways scrolling.
  EXPECT_LE(columnsWidth(*fileList()), fileList()->GetClientSize().x);
  // A failed row stays ticked, ready for another try.
  EXPECT_TRUE(fileList()->IsItemChecked(0));
  EXPECT_FALSE(std::filesystem::exists(out("tone 1.MP3")));
  expectIdleControls();
}

TEST_F(ConversionWindowTest, AStreamWhoseLengthIsUnknownConvertsAndNotMediaIsSkipped) {
  // Written to a pipe, a FLAC or WebM file has no stated duration ("Duration: N/A"), yet it is
  // sound to convert; a text file is not media at all.
  std::vector<std::string> inputs;
  for (const char* format : {"flac", "webm"}) {
    const std::string path = folder.file(std::string("piped.") + format);
    // Sending the output through a pipe matters: ffmpeg cannot go back in it to fill in the length
    // once it is known. The command's own output must be empty, so an encoder error fails the test
    // here.
    EXPECT_EQ(commandOutput("ffmpeg -nostdin -v error -f lavfi -i sine=duration=2 -f " +
                            std::string(format) + " pipe:1 > " + shellQuoted(path)),
              "");
    inputs.push_back(path);
  }
  inputs.push_back(folder.write("notes.txt", "just a few words\n"));
  addFiles(inputs);
  // "N/A" marks media of unknown length, which can be converted; the text file gets the other
  // wording and is not.
  EXPECT_EQ(cell(0, ui::kTimeLengthColumn), "N/A");
  EXPECT_EQ(cell(1, ui::kTimeLengthColumn), "N/A");
  EXPECT_EQ(cell(2, ui::kTimeLengthColumn), text(texts::kNoDurationText));
  convert("MP3 CD Quality(128 Kbps)");
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(cell(row, ui::kProgressColumn), text(texts::kFinishedStatusText));
    EXPECT_NE(cell(row, ui::kOutputSizeColumn), "");
  }
  EXPECT_GT(std::filesystem::file_size(out("piped.MP3")), 0u);
  // piped.flac and piped.webm would both become piped.MP3, so the second one takes the number.
  EXPECT_GT(std::filesystem::file_size(out("piped-1.MP3")), 0u);
  // Unlike a failed conversion, the skipped row has no encoder's reason, so both cell and tooltip
  // are the bare word.
  EXPECT_EQ(cell(2, ui::kProgressColumn), "ERROR");
  EXPECT_EQ(tooltipOver(2, kProgressColumn, "ERROR"), "ERROR");

  // A language switch re-words the rows from what happened to them.
  window->selectLanguage(appfiles::Language::Chinese);
  EXPECT_EQ(cell(0, ui::kProgressColumn), "转换完成");
  EXPECT_EQ(cell(2, ui::kTimeLengthColumn), "无法识别的格式");
  // This word and "N/A" are the same in both languages, while the other cells change.
  EXPECT_EQ(cell(2, ui::kProgressColumn), "ERROR");
  EXPECT_EQ(cell(0, ui::kTimeLengthColumn), "N/A");
}

TEST_F(ConversionWindowTest, ASourceShorterThanItSaysFinishesWithAWarningThatIsCounted) {
  // A FLAC cut short: its header still says 42 seconds.
  const std::string whole = folder.file("whole.flac");
  // The tone is made at full length first, so that the header written at the start of the file
  // states 42 seconds.
  ASSERT_TRUE(testing_support::generateTone(whole, 42));
  const std::string cut = folder.file("cut.flac");
  {
    std::ifstream in(whole, std::ios::binary);
    // Only the first 200000 bytes are copied: the header survives, most of the sound it promises
    // does not.
    std::string bytes(200000, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(cut, std::ios::binary) << bytes;
  }
  // Row 0 is an intact tone, there to show that the warning falls only on the cut file in row 1.
  std::vector<std::string> inputs = addTones(1, 1.0);
  addFiles({cut});
  convert("MP3 CD Quality(128 Kbps)");
  EXPECT_EQ(cell(0, kProgressColumn), text(texts::kFinishedStatusText));
  const std::string shown = cell(1, kProgressColumn);
  // Where the sound ends depends on how well it was compressed, so any time from 0 to 39 seconds
  // is accepted; the stated length must be exactly 42.
  EXPECT_TRUE(std::regex_match(
      shown, std::regex("Finished, but the source ended at 00:00:[0-3][0-9] of 00:00:42")))
      << shown;
  EXPECT_EQ(tooltipOver(1, kProgressColumn, shown), shown);
  // Ending early still counts as converted: the tick goes away.
  EXPECT_FALSE(fileList()->IsItemChecked(1));
  // The cut file is counted twice over, once among the 2 converted and once as ended early, and
  // not as failed.
  EXPECT_TRUE(std::regex_match(
      statusLine(), std::regex("2 converted, 0 failed, 0 skipped in [0-9]+ s, 1 ended early")))
      << statusLine();
  // The row and the status line both have to be worded anew from stored results, keeping the time
  // and the count.
  window->selectLanguage(appfiles::Language::Chinese);
  EXPECT_TRUE(cell(1, kProgressColumn).starts_with("转换完成，但源文件在 00:00:"))
      << cell(1, kProgressColumn);
  EXPECT_NE(statusLine().find("其中 1 个源文件提前结束"), std::string::npos) << statusLine();
}

TEST_F(ConversionWindowTest, EmptyOutputFieldAsksForAFolderAndStartsNothing) {
  addTones(1, 1.0);
  // An empty field must not be taken for the current folder.
  outputField()->ChangeValue("");
  pressButton(IDC_CONVERT);
  EXPECT_FALSE(session->converting);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kNoOutputFolderText));
  // After the message the field is filled with the default folder, so a second press would have
  // somewhere to write.
  EXPECT_EQ(std::string(outputField()->GetValue().utf8_str()), appfiles::defaultOutputFolder());
}

TEST_F(ConversionWindowTest, ConvertWithNoCheckedFileSaysSoInTheStatusLine) {
  // The list is still empty here; later the same line must appear for a list that has a row but no
  // tick.
  pressButton(IDC_CONVERT);
  EXPECT_EQ(statusLine(), "No file is checked.");
  EXPECT_FALSE(session->converting);

  addTones(1, 1.0);
  convert("MP3 CD Quality(128 Kbps)");
  ASSERT_FALSE(fileList()->IsItemChecked(0));
  // The finished batch has put up its line and link, which makes the next press a real test of
  // taking them down.
  ASSERT_TRUE(statusLink()->IsShown());
  // The last batch's line gives way, and its link with it.
  pressButton(IDC_CONVERT);
  EXPECT_EQ(statusLine(), "No file is checked.");
  EXPECT_FALSE(statusLink()->IsShown());
  EXPECT_FALSE(session->converting);
  // A press that starts nothing leaves the results of the last batch in their rows.
  EXPECT_EQ(cell(0, kProgressColumn), text(texts::kFinishedStatusText));
  window->selectLanguage(appfiles::Language::Chinese);
  EXPECT_EQ(statusLine(), "没有勾选任何文件。");
  EXPECT_EQ(cell(0, kProgressColumn), "转换完成");
  // The status line is the only notice; no message box appears in any of these steps.
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ConversionWindowTest, WithoutFfmpegConvertSaysSoOnceAndStartsNothing) {
  addTones(2, 1.0);
  // PATH now names a folder that holds only the tones, so no ffmpeg can be found there. It is
  // changed after the files were made and added, so only Convert meets it.
  testing_support::ScopedEnvironmentVariable path("PATH", folder.path());
  outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
  pressButton(IDC_CONVERT);
  EXPECT_FALSE(session->converting);
  // Two rows are ticked but there is one message: the encoder is looked for once per batch, not
  // once per file.
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, text(texts::kEncoderMissingText));
  for (int row = 0; row < 2; ++row) {
    // No row is marked as failed and the ticks stay, so the batch can be started again as it is.
    EXPECT_EQ(cell(row, ui::kProgressColumn), text(texts::kWaitingStatusText));
    EXPECT_TRUE(fileList()->IsItemChecked(row));
  }
}

}  // namespace

}  // namespace ui
