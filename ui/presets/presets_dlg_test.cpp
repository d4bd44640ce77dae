// The presets dialog as the user works it: each choice changes the options line, the size and the
// problem line at once, and only values the encoder accepts are offered.

#include "ui/presets/presets_dlg.h"

#include <gtest/gtest.h>
#include <wx/choice.h>

#include "appfiles/application_files.h"
#include "test_support.h"
#include "ui/mainwindow/ui_text.h"

namespace ui {
namespace {

class PresetsDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    dialog = new CPresetsDlg(nullptr, files, {{}, {"mp3", "MP3 CD Quality(128 Kbps)"}});
  }
  void TearDown() override { dialog->Destroy(); }

  std::string label(int id) { return toUtf8(dialog->FindWindow(id)->GetLabel()); }
  // Picks an item of a list as a click would.
  void choose(int id, const std::string& item) {
    auto* choice = static_cast<wxChoice*>(dialog->FindWindow(id));
    const int index = choice->FindString(fromUtf8(item));
    ASSERT_NE(index, wxNOT_FOUND) << item;
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->ProcessWindowEvent(event);
  }
  void press(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog->FindWindow(id));
    dialog->FindWindow(id)->ProcessWindowEvent(event);
  }
  void typeName(const std::string& name) {
    static_cast<wxTextCtrl*>(dialog->FindWindow(IDC_PRESET_NAME))->SetValue(fromUtf8(name));
  }
  std::vector<std::string> items(int id) {
    std::vector<std::string> shown;
    for (const wxString& item : static_cast<wxChoice*>(dialog->FindWindow(id))->GetStrings())
      shown.push_back(toUtf8(item));
    return shown;
  }

  testing_support::TemporaryHome home;
  appfiles::ApplicationFiles files;
  CPresetsDlg* dialog = nullptr;
};

TEST_F(PresetsDialogTest, EachChoiceShowsItsOptionsSizeAndProblemAtOnce) {
  press(IDC_PRESET_NEW);
  ASSERT_EQ(dialog->presets().size(), 1u);
  EXPECT_EQ(dialog->presets()[0].name, "New preset");
  EXPECT_EQ(label(IDC_PRESET_OPTIONS),
            "-map 0:a:0 -acodec libmp3lame -b:a 192k -id3v2_version 3 -f mp3");
  EXPECT_EQ(label(IDC_PRESET_SIZE), "About 1.4 MB a minute");
  EXPECT_EQ(dialog->problem(), "");

  typeName("Opus 96");
  choose(IDC_PRESET_FORMAT, "Opus");
  EXPECT_EQ(items(IDC_PRESET_VALUE),
            (std::vector<std::string>{"32 kbit/s", "48 kbit/s", "64 kbit/s", "96 kbit/s",
                                      "112 kbit/s", "128 kbit/s", "160 kbit/s", "192 kbit/s",
                                      "224 kbit/s", "256 kbit/s"}));
  choose(IDC_PRESET_CHANNELS, "Mono");
  EXPECT_EQ(label(IDC_PRESET_OPTIONS),
            "-vn -ar 48000 -ac 1 -acodec libopus -b:a 96k -vbr on -f opus");
  EXPECT_EQ(label(IDC_PRESET_SIZE), "About 0.7 MB a minute");

  // MP3's other mode offers V0 to V9 and changes the options line with it.
  press(IDC_PRESET_NEW);
  EXPECT_EQ(dialog->presets()[1].name, "New preset");
  typeName("opus 96");  // two presets of one name, letter case aside
  EXPECT_NE(dialog->problem(), "");
  typeName("Small");
  EXPECT_EQ(dialog->problem(), "");
  choose(IDC_PRESET_MODE, "Variable bit rate");
  EXPECT_EQ(items(IDC_PRESET_VALUE).front(), "V0");
  choose(IDC_PRESET_VALUE, "V7");
  choose(IDC_PRESET_RATE, "22050 Hz");
  EXPECT_EQ(label(IDC_PRESET_OPTIONS),
            "-map 0:a:0 -ar 22050 -acodec libmp3lame -q:a 7 -id3v2_version 3 -f mp3");

  // A built-in row's name, letter case aside, is refused with a reason the user sees.
  typeName("MP3");
  EXPECT_NE(dialog->problem().find("\"MP3\""), std::string::npos) << dialog->problem();
  EXPECT_EQ(label(IDC_PRESET_PROBLEM), dialog->problem());
  typeName("Small");

  press(IDC_PRESET_DELETE);
  ASSERT_EQ(dialog->presets().size(), 1u);
  EXPECT_EQ(dialog->presets()[0].name, "Opus 96");
  EXPECT_EQ(dialog->presets()[0].format, core::UserFormat::Opus);
  EXPECT_EQ(dialog->presets()[0].channels, core::ChannelChoice::Mono);
  EXPECT_EQ(toUtf8(static_cast<wxTextCtrl*>(dialog->FindWindow(IDC_PRESET_NAME))->GetValue()),
            "Opus 96");
}

}  // namespace
}  // namespace ui
