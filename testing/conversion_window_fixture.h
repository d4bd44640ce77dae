#pragma once
// The fixture of the window tests that convert: tones added through the file dialog, a batch
// followed to its end, and the cells and controls it leaves.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/hyperlink.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"
#include "platform/paths.h"
#include "resources/resource_bitmap.h"
#include "resources/resource_ids.h"
#include "stand_in_encoder_on_path.h"
#include "ui/mainwindow/file_list_batch_view.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {

// "codec format" as ffprobe names them.
inline std::string probed(const std::string& path) {
  using testing_support::shellQuoted;
  return testing_support::commandOutput(
      "ffprobe -v error -show_entries stream=codec_name:format=format_name "
      "-of default=noprint_wrappers=1:nokey=1 " +
      shellQuoted(path));
}

class ConversionWindowTest : public MainWindowTest {
 protected:
  std::string text(const appfiles::TextKey& key) const {
    return appfiles::readInterfaceText(files, key);
  }
  std::string cell(int row, int column) {
    return std::string(fileList()->GetItemText(row, column).utf8_str());
  }
  // The full path behind the name a cell shows.
  std::string shownPath(int row, int column) {
    return probe().conversion().fileList().tipTextAt(row, column);
  }
  wxTextCtrl* outputField() { return static_cast<wxTextCtrl*>(control(IDC_OUTPUT_FOLDER)); }
  // What the status line under the list says, and its link to the output folder.
  std::string statusLine() { return toUtf8(window->GetStatusBar()->GetStatusText(0)); }
  wxHyperlinkCtrl* statusLink() {
    return static_cast<wxHyperlinkCtrl*>(window->FindWindow(IDC_STATUS_OPEN_FOLDER));
  }
  std::string out(const std::string& name = "") {
    return platform::withTrailingSeparator(folder.file("out")) + name;
  }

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
    EXPECT_TRUE(pumpUntil([this] { return !probe().adder().busy(); }));
  }

  // Presses Convert with `preset` into the out folder.
  void startBatch(const std::string& preset = "MP3 CD Quality(128 Kbps)") {
    formatList()->SetStringSelection(preset);
    outputField()->ChangeValue(wxString::FromUTF8(folder.file("out")));
    pressButton(IDC_CONVERT);
  }

  // Presses Convert during a batch and answers yes to the stop.
  void stopBatch() {
    prompter.yesNoAnswers.push_back(true);
    pressButton(IDC_CONVERT);
  }

  // The batch has ended and the window shows it: every encoder has ended (a stop gives the
  // controls back before the stopped encoders are gone) and the controls are back.
  bool batchEndShown() {
    return !session->converting && probe().conversion().batch().isIdle() &&
           outputField()->IsEnabled() && formatList()->IsEnabled();
  }

  // Presses Convert with `preset` into the out folder, and waits for the batch's end to show.
  void convert(const std::string& preset) {
    startBatch(preset);
    EXPECT_TRUE(pumpUntil([&] { return batchEndShown(); }));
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
    EXPECT_FALSE(session->converting);
    EXPECT_TRUE(outputField()->IsEnabled());
    EXPECT_TRUE(formatList()->IsEnabled());
    EXPECT_EQ(itemText(ID_ACTIVE_CONVERT), "Start Converting");
  }

  testing_support::TemporaryFolder folder;
};

// A row that reaches `reach` of its `duration` seconds and then waits until it is stopped.
inline std::string heldAt(int reach, int duration = 100) {
  return "duration=" + std::to_string(duration) + "\nsteps=1\nreach=" + std::to_string(reach) +
         "\nhang=1\n";
}

// The same with the stand-in encoder on PATH, for what the real encoder cannot show on demand:
// slow progress, a failure with a given reason, a row held part-way.
class StandInWindowTest : public ConversionWindowTest {
 protected:
  // A test that failed half-way must not leave held stand-ins running after it.
  void TearDown() override {
    if (window && session->converting) {
      stopBatch();
      pumpUntil([&] { return batchEndShown(); });
    }
    ConversionWindowTest::TearDown();
  }

  // Stand-in inputs added through the file dialog: silence the probe reads, each with its
  // behaviour for the stand-in encoder after the sound.
  void addStandIns(const std::vector<std::pair<std::string, std::string>>& inputs) {
    std::vector<std::string> paths;
    for (const auto& [name, behaviour] : inputs) {
      std::string path = folder.file(name);
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      EXPECT_TRUE(testing_support::writeStandInInput(path, behaviour));
      paths.push_back(path);
    }
    addFiles(paths);
  }

  std::vector<int> runningRows() { return probe().conversion().batch().runningRows(); }

  testing_support::StandInEncoderOnPath encoder;
};

}  // namespace ui
