// Active > Presets...: what the user keeps in the presets dialog is stored in the presets file,
// offered after the built-in rows, and converts with the real encoder.

#include <filesystem>
#include <fstream>

#include "appfiles/presets_file.h"
#include "conversion_window_fixture.h"
#include "core/stored_user_presets.h"

namespace ui {
namespace {

// Plays the user through the prompter: the first test queues the presets to keep, opens the
// presets command, then checks the format list, the stored file and a real conversion. The second
// writes the presets file by hand and restarts the window, so loading at start is checked apart
// from storing. The list is refilled some time after the command or the start, so both tests pump
// events until its last item is the expected name.
core::UserPreset opusPreset(const std::string& name) {
  core::UserPreset preset;
  preset.name = name;
  preset.format = core::UserFormat::Opus;
  preset.setting = core::SettingKind::BitRate;
  preset.value = 64;
  preset.channels = core::ChannelChoice::Mono;
  return preset;
}

std::vector<std::string> formatItems(wxComboBox& list) {
  std::vector<std::string> items;
  for (const wxString& item : list.GetStrings()) items.push_back(toUtf8(item));
  return items;
}

TEST_F(ConversionWindowTest, AKeptPresetIsStoredOfferedLastAndConvertsAsItSays) {
  addTones(1, 2.0);
  prompter.keptPresets.push_back(std::vector<core::UserPreset>{opusPreset("Voice 64")});
  chooseMenu(ID_ACTIVE_PRESETS);
  ASSERT_EQ(prompter.presetsOffered.size(), 1u);
  EXPECT_TRUE(prompter.presetsOffered[0].empty());
  ASSERT_TRUE(pumpUntil([&] {
    // back() on an empty vector is undefined, so the count is tested first; the list may still be
    // empty while events are pumped.
    return formatList()->GetCount() > 0 && formatItems(*formatList()).back() == "Voice 64";
  }));

  const appfiles::StoredPresetSections stored =
      appfiles::readPresetSections(appfiles::presetsFilePath());
  ASSERT_EQ(stored.sections.size(), 1u);
  EXPECT_EQ(stored.sections[0].name, "Voice 64");

  convert("Voice 64");
  EXPECT_EQ(cell(0, kProgressColumn), text(appfiles::texts::kFinishedStatusText));
  EXPECT_EQ(probed(out("tone 1.OPUS")), "opus\nogg\n");
  // With csv=p=0 ffprobe prints the bare value, so the Mono of opusPreset must come out as "1" and
  // a newline.
  EXPECT_EQ(
      testing_support::commandOutput("ffprobe -v error -show_entries stream=channels -of csv=p=0 " +
                                     testing_support::shellQuoted(out("tone 1.OPUS"))),
      "1\n");

  // Cancel changes nothing; the dialog begins with what was kept.
  chooseMenu(ID_ACTIVE_PRESETS);
  // Only one answer was queued, so this second opening stands for Cancel.
  ASSERT_EQ(prompter.presetsOffered.size(), 2u);
  ASSERT_EQ(prompter.presetsOffered[1].size(), 1u);
  EXPECT_EQ(prompter.presetsOffered[1][0].name, "Voice 64");
  EXPECT_EQ(formatItems(*formatList()).back(), "Voice 64");
}

TEST_F(ConversionWindowTest, APresetFileSectionThatCannotBeUsedIsNamedAtStart) {
  // An output stream creates a missing file but not a missing folder.
  std::filesystem::create_directories(
      std::filesystem::path(appfiles::presetsFilePath()).parent_path());
  // The temporary stream is closed at the end of this statement, so the whole text is on disk
  // before restart() reads it.
  std::ofstream(appfiles::presetsFilePath())
      << "[Voice 64]\nFormat=opus\nBitRate=64\n[Loud]\nFormat=mp3\nBitRate=999\n";
  // Drops what the first window reported, so the single message counted below belongs to the
  // restart.
  prompter.messages.clear();
  restart();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_NE(prompter.messages[0].text.find("Loud"), std::string::npos) << prompter.messages[0].text;
  EXPECT_NE(prompter.messages[0].text.find("999"), std::string::npos) << prompter.messages[0].text;
  ASSERT_TRUE(pumpUntil([&] {
    return formatList()->GetCount() > 0 && formatItems(*formatList()).back() == "Voice 64";
  }));
}

}  // namespace
}  // namespace ui
