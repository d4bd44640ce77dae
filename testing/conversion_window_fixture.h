#pragma once
// The fixture of the window tests that convert: tones added through the file dialog, a batch
// followed to its end, and the cells and controls it leaves.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/textctrl.h>

#include "appfiles/interface_texts.h"
#include "main_window_fixture.h"
#include "resources/resource_bitmap.h"
#include "resources/resource_ids.h"
#include "ui/mainwindow/file_list_batch_view.h"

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
    return probe().conversion().fileList().pathShownAt(row, column);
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
    EXPECT_TRUE(pumpUntil([this] { return !probe().adder().busy(); }));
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

}  // namespace ui
