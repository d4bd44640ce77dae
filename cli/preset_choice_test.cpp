/*
 * Checks how a typed spelling is resolved to a catalogue row and how the rows are listed, going
 * through choosePreset and presetListing alone. The first tests run on the program's own
 * catalogue, so their numbers, short names and the 51 in the messages depend on its row order and
 * size; the last ones use a three-row catalogue built here. A found row is compared by address,
 * which shows that the result points into the span passed in and is not a copy. A failed choice
 * must leave the preset null and give the exact message.
 */
#include "cli/preset_choice.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace cli {
namespace {

TEST(ChoosePreset, EachSpellingFindsItsPreset) {
  struct Case {
    const char* spelling;
    // Counts from 1, so the loop below compares with catalogue[number - 1].
    int number;
  };
  const Case cases[] = {
      // Full names, in any letter case.
      {"MP3 CD Quality(128 Kbps)", 1},
      {"mp3 cd quality(128 KBPS)", 1},
      {"Creative ZEN (MP4 H.264; 30 fps; 480x272; AAC)", 48},
      // Catalogue numbers.
      {"1", 1},
      {"9", 9},
      {"07", 7},
      {"48", 48},
      // Short names.
      {"mp3", 1},
      {"MP3", 1},
      {"mp3-160", 2},
      {"aiff", 3},
      {"Amr", 4},
      {"au", 5},
      {"mpeg", 6},
      {"wav", 7},
      {"ac3", 8},
      {"OGG", 9},
      {"flac", 49},
      {"Opus", 50},
      {"m4a", 51},
  };
  const std::span<const core::FormatPreset> catalogue = core::presetCatalogue();
  for (const Case& each : cases) {
    // Video rows are let in because the cases for row 48 would be refused under AudioOnly.
    PresetChoice choice = choosePreset(catalogue, each.spelling, PresetKinds::AudioAndVideo);
    EXPECT_EQ(choice.preset, &catalogue[each.number - 1]) << each.spelling;
    EXPECT_EQ(choice.error, "") << each.spelling;
  }
}

// A spelling of digits alone counts as a number whatever its size: 99999999999999999999 is beyond
// 64 bits and is still quoted back as typed. "-1" is treated as an unknown name instead, and the
// space in "mp3 " is not trimmed away.
TEST(ChoosePreset, SpellingsThatNameNoPresetSayWhy) {
  struct Case {
    const char* spelling;
    const char* error;
  };
  const Case cases[] = {
      {"0", "no preset has the number 0 (they run from 1 to 51)"},
      {"52", "no preset has the number 52 (they run from 1 to 51)"},
      {"99999999999999999999",
       "no preset has the number 99999999999999999999 (they run from 1 "
       "to 51)"},
      {"-1", "unknown preset \"-1\""},
      {"mp4", "unknown preset \"mp4\"; did you mean mp3?"},
      {"mp3 ", "unknown preset \"mp3 \"; did you mean mp3 or mp3-160?"},
      {"MP3 CD Quality", "unknown preset \"MP3 CD Quality\"; did you mean mp3?"},
      {"", "unknown preset \"\""},
  };
  for (const Case& each : cases) {
    PresetChoice choice =
        choosePreset(core::presetCatalogue(), each.spelling, PresetKinds::AudioAndVideo);
    EXPECT_EQ(choice.preset, nullptr) << each.spelling;
    // The expected message quotes the spelling, so a mismatch shows which case failed without a
    // label.
    EXPECT_EQ(choice.error, each.error);
  }
}

TEST(ChoosePreset, AVideoPresetOnlyWhenVideoIsAskedFor) {
  const std::span<const core::FormatPreset> catalogue = core::presetCatalogue();
  // The refusal gives the full name as the catalogue writes it, even when the user typed it in
  // other letter case.
  const std::string refused =
      "preset 48, \"Creative ZEN (MP4 H.264; 30 fps; 480x272; AAC)\", is a video preset; add "
      "--all to convert with it";
  // By its number and by its full name alike.
  for (const char* spelling : {"48", "creative zen (MP4 H.264; 30 fps; 480x272; AAC)"}) {
    SCOPED_TRACE(spelling);
    PresetChoice audioOnly = choosePreset(catalogue, spelling, PresetKinds::AudioOnly);
    EXPECT_EQ(audioOnly.preset, nullptr);
    EXPECT_EQ(audioOnly.error, refused);
    // The same spelling succeeds once video is allowed, so the refusal depends on the kinds alone;
    // number 48 is index 47.
    EXPECT_EQ(choosePreset(catalogue, spelling, PresetKinds::AudioAndVideo).preset, &catalogue[47]);
  }
  // The neighbours of a video row are audio rows, and stay open.
  EXPECT_EQ(choosePreset(catalogue, "9", PresetKinds::AudioOnly).preset, &catalogue[8]);
  EXPECT_EQ(choosePreset(catalogue, "49", PresetKinds::AudioOnly).preset, &catalogue[48]);
}

// Two suggestions appear when they tie: "mpe3" is one slip from "mp3" (drop the e) and one from
// "mpeg" (replace the 3). "mp3-320" is two replacements from "mp3-160" but four removals from
// "mp3", so the longer name wins.
TEST(ChoosePreset, AnUnknownSpellingGetsTheNearestPresetsOrNone) {
  struct Case {
    const char* spelling;
    PresetKinds kinds;
    const char* suggested;  // what follows "did you mean "; empty for no suggestion
  };
  constexpr PresetKinds kAudio = PresetKinds::AudioOnly;
  const Case cases[] = {
      {"flca", kAudio, "flac?"},  // neighbours swapped
      {"WAVE", kAudio, "wav?"},
      {"mpe3", kAudio, "mp3 or mpeg?"},  // as near to both, in catalogue order
      {"mp3-320", kAudio, "mp3-160?"},
      // A near full name, although many full names are only a few more slips away.
      {"Opus High Quality(128Kbps)", kAudio, "opus?"},
      {"FLAC Lossy", kAudio, "flac?"},
      {"vorbis", kAudio, ""},
      {"aac", kAudio, ""},
      {"", kAudio, ""},
      // Video presets by their full names, only when they may be taken; three at most.
      {"zune", kAudio, ""},
      {"zune", PresetKinds::AudioAndVideo,
       "\"Zune WMV(WMV2; 25 fps; 320x240; wma)\", \"Zune MPEG Video(29.97 fps; 320x240; AAC)\" or "
       "\"Zune H.264 Video(29.97 fps; 320x240; AAC)\"?"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.spelling);
    PresetChoice choice = choosePreset(core::presetCatalogue(), each.spelling, each.kinds);
    EXPECT_EQ(choice.preset, nullptr);
    std::string expected = "unknown preset \"" + std::string(each.spelling) + "\"";
    // An empty suggestion adds nothing, and since the whole message is compared, the case then
    // also proves that no suggestion was made.
    if (*each.suggested) expected += std::string("; did you mean ") + each.suggested;
    EXPECT_EQ(choice.error, expected);
  }
}

// A small catalogue: an audio preset with a short name, a video one, and an audio one without.
const std::vector<core::FormatPreset> kSmallCatalogue = {
    {core::PresetKind::Audio, "OGG High Quality(128 Kbps)", "", ".OGG", {}, "vorbis", "ogg"},
    {core::PresetKind::Video, "Some Video", "", ".MP4", {}, "", ""},
    {core::PresetKind::Audio, "Plain Audio", "", ".WAV", {}, "pcm_s16le", ""},
};

// A short name is found only through a row of the catalogue passed in: "mp3" works with the full
// catalogue but names nothing here. The range in the number message follows the span's size too,
// with 4 just past the end of three rows.
TEST(ChoosePreset, ShortNameOfAPresetTheCatalogueLacksIsUnknown) {
  const std::vector<core::FormatPreset>& catalogue = kSmallCatalogue;
  EXPECT_EQ(choosePreset(catalogue, "ogg", PresetKinds::AudioOnly).preset, &catalogue[0]);
  EXPECT_EQ(choosePreset(catalogue, "mp3", PresetKinds::AudioOnly).error, "unknown preset \"mp3\"");
  EXPECT_EQ(choosePreset(catalogue, "4", PresetKinds::AudioOnly).error,
            "no preset has the number 4 (they run from 1 to 3)");
}

TEST(PresetListing, NumbersShortNamesAndFullNamesInColumns) {
  // The video row is left out but the numbers are not closed up: "Plain Audio" stays 3, the number
  // choosePreset takes for it. Its missing short name is padded to the width of "ogg", so both
  // full names start in the same column.
  EXPECT_EQ(presetListing(kSmallCatalogue, false),
            "1  ogg  OGG High Quality(128 Kbps)\n"
            "3       Plain Audio\n");
  EXPECT_EQ(presetListing(kSmallCatalogue, true),
            "1  ogg  OGG High Quality(128 Kbps)\n"
            "2       Some Video\n"
            "3       Plain Audio\n");
}

}  // namespace
}  // namespace cli
