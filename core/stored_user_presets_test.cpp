/*
 * Checks the stored form of user presets in both directions. The first test sends one preset per
 * row through sectionOf and userPresetsFromSections and compares what returns with what went in.
 * The second puts one bad section between two good ones and expects a single problem while the
 * neighbours survive. Both read against presetCatalogue(), so the good presets' names must stay
 * free of its full and short names.
 */
#include "core/stored_user_presets.h"

#include <gtest/gtest.h>

namespace core {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// With SettingKind::None the value is ignored, because the stored section has no key to carry it;
// for the other kinds it must match.
bool samePreset(const UserPreset& a, const UserPreset& b) {
  return a.name == b.name && a.format == b.format && a.setting == b.setting &&
         (a.setting == SettingKind::None || a.value == b.value) && a.sampleRate == b.sampleRate &&
         a.channels == b.channels;
}

TEST(StoredUserPresets, EveryFormatAndModeReadsBackAsItWasStored) {
  // Order matters: the checks below pick "Opus 96" as index 2 and "Film" as index 8. Several rows
  // sit on edge values, such as Quality -1 and Compression 0.
  const std::vector<UserPreset> presets{
      {"Loud", UserFormat::Mp3, SettingKind::BitRate, 320, 48000, ChannelChoice::Stereo},
      {"Small", UserFormat::Mp3, SettingKind::VbrLevel, 9, 22050, ChannelChoice::Mono},
      {"Opus 96", UserFormat::Opus, SettingKind::BitRate, 96, std::nullopt,
       ChannelChoice::KeepSource},
      {"Vorbis low", UserFormat::Vorbis, SettingKind::Quality, -1, 32000, ChannelChoice::Mono},
      {"AAC", UserFormat::Aac, SettingKind::BitRate, 96, 44100, ChannelChoice::KeepSource},
      {"歌曲 FLAC", UserFormat::Flac, SettingKind::Compression, 0, std::nullopt,
       ChannelChoice::Stereo},
      {"Studio", UserFormat::Wav, SettingKind::BitDepth, 24, 48000, ChannelChoice::KeepSource},
      {"Apple", UserFormat::Aiff, SettingKind::BitDepth, 16, std::nullopt, ChannelChoice::Mono},
      {"Film", UserFormat::Ac3, SettingKind::None, 0, 48000, ChannelChoice::Stereo},
  };
  std::vector<platform::ProfileSection> sections;
  for (const UserPreset& preset : presets) sections.push_back(sectionOf(preset));
  // A round trip alone would still pass if writer and reader changed a key together, so the exact
  // keys, order and spelling are pinned here.
  EXPECT_EQ(
      sections[2].entries,
      (Entries{
          {"Format", "opus"}, {"BitRate", "96"}, {"SampleRate", "keep"}, {"Channels", "keep"}}));
  // AC-3 has no setting, so no entry stands between Format and SampleRate.
  EXPECT_EQ(sections[8].entries,
            (Entries{{"Format", "ac3"}, {"SampleRate", "48000"}, {"Channels", "stereo"}}));

  UserPresetReading reading = userPresetsFromSections(sections, presetCatalogue());
  // The streamed front() is evaluated only when the expectation fails, that is, when there is a
  // problem to show.
  EXPECT_TRUE(reading.problems.empty()) << reading.problems.front();
  // Stops the test on a count mismatch, since the loop indexes both vectors alike.
  ASSERT_EQ(reading.presets.size(), presets.size());
  for (std::size_t index = 0; index < presets.size(); ++index) {
    EXPECT_TRUE(samePreset(reading.presets[index], presets[index])) << presets[index].name;
  }
}

TEST(StoredUserPresets, ASectionWithABadValueIsRefusedByNameAndTheOthersKept) {
  struct Case {
    platform::ProfileSection section;
    const char* problem;
  };
  const Entries opus{{"Format", "opus"}, {"BitRate", "96"}};
  // "Words" spells its keys in lower case and its format in capitals, yet must get as far as its
  // value, and the problem names the key as BitRate.
  for (const Case& c : {
           Case{{"Odd", {{"Format", "wma"}, {"BitRate", "96"}}},
                "the preset \"Odd\": unknown format \"wma\""},
           Case{{"Too high", {{"Format", "mp3"}, {"BitRate", "999"}}},
                "the preset \"Too high\": a bit rate of 999 kbit/s is out of range for MP3"},
           Case{{"Words", {{"format", "AAC"}, {"bitrate", "fast"}}},
                "the preset \"Words\": BitRate \"fast\" is no number"},
           Case{{"Rate", {{"Format", "flac"}, {"Compression", "5"}, {"SampleRate", "44.1k"}}},
                "the preset \"Rate\": the sample rate \"44.1k\" is neither keep nor a number"},
           Case{{"Wide", {{"Format", "wav"}, {"BitDepth", "16"}, {"Channels", "5.1"}}},
                "the preset \"Wide\": unknown channels \"5.1\""},
           Case{{"Typo", {{"Format", "opus"}, {"Bitrat", "96"}}},
                "the preset \"Typo\": unknown key \"Bitrat\""},
           Case{{"Bare", {{"BitRate", "96"}}}, "the preset \"Bare\": no Format"},
           Case{{"Unset", {{"Format", "vorbis"}}}, "the preset \"Unset\": no setting for vorbis"},
           Case{{"Both", {{"Format", "mp3"}, {"BitRate", "128"}, {"VbrLevel", "2"}}},
                "the preset \"Both\": more than one setting"},
           // A built-in row's full or short name, or an earlier section's.
           Case{{"FLAC Lossless", opus}, "the preset name \"FLAC Lossless\" is already taken"},
           Case{{"OGG", opus}, "the preset name \"OGG\" is already taken"},
           Case{{"Kept", opus}, "the preset name \"Kept\" is already taken"},
       }) {
    // In the last case the section repeats "Kept", so the earlier one wins and the count stays at
    // two.
    UserPresetReading reading = userPresetsFromSections(
        {{"Kept", opus}, c.section, {"Also kept", opus}}, presetCatalogue());
    ASSERT_EQ(reading.problems.size(), 1u) << c.problem;
    // Position 0 means the problem must begin with the expected text; more may follow it.
    EXPECT_EQ(reading.problems.front().find(c.problem), 0u) << reading.problems.front();
    ASSERT_EQ(reading.presets.size(), 2u) << c.problem;
    EXPECT_EQ(reading.presets[1].name, "Also kept");
  }
}

}  // namespace
}  // namespace core
