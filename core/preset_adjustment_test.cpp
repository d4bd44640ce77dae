/*
 * Runs adjustedRow over one table of cases and checks both of its outcomes, a changed row or a
 * refusal. Each case pairs a row with an adjustment and a single expected text, which the loop
 * reads as a whole command template when a row comes back and as the start of the problem when
 * none does. The rows come from the built-in catalogue, except for one Opus row made by
 * userPresetRow.
 */
#include "core/preset_adjustment.h"

#include <gtest/gtest.h>

#include "core/user_preset.h"

namespace core {
namespace {

// The reference points into the catalogue's static storage, so a Case can hold it for the whole
// test. A misspelt name throws here with that name, instead of dereferencing a null pointer.
const FormatPreset& builtIn(const char* name) {
  const FormatPreset* row = findPreset(presetCatalogue(), name);
  if (!row) throw std::invalid_argument(name);
  return *row;
}

TEST(PresetAdjustment, ChangesTheRowsOwnOptionsOrRefusesNamingTheRowAndValue) {
  // A named local, because the cases refer to it by reference and it has to outlive the loop. With
  // KeepSource its template has no channel option of its own, so the "-ac 1" in the expected text
  // comes from the adjustment alone.
  const FormatPreset userOpus = userPresetRow({"Opus 96", UserFormat::Opus, SettingKind::BitRate,
                                               96, std::nullopt, ChannelChoice::KeepSource});
  struct Case {
    const FormatPreset& row;
    PresetAdjustment adjustment;
    const char* result;  // the adjusted template, or the start of the problem
  };
  using A = PresetAdjustment;
  // The first five cases succeed and show the pattern: a replaced option leaves its old place and
  // the new one goes in just before the output. In the first, "-ab 128k" disappears and "-b:a
  // 320k" follows "-f mp3", while "-ar 44100 -ac 2" stays untouched.
  for (
      const Case& c : {
          Case{
              builtIn("MP3 CD Quality(128 Kbps)"),
              A{.bitRate = 320, .vbrLevel = {}, .quality = {}, .sampleRate = {}, .mono = false},
              R"("%s" -y -i "%s" -map 0:a:0 -ar 44100 -ac 2 -id3v2_version 3 -f mp3 -b:a 320k "%s")"},
          Case{builtIn("MP3 CD Quality(128 Kbps)"),
               A{.bitRate = {}, .vbrLevel = 2, .quality = {}, .sampleRate = 22050, .mono = true},
               R"("%s" -y -i "%s" -map 0:a:0 -id3v2_version 3 -f mp3 -q:a 2 -ar 22050 -ac 1 "%s")"},
          Case{builtIn("OGG High Quality(128 Kbps)"),
               A{.bitRate = {}, .vbrLevel = {}, .quality = -1, .sampleRate = {}, .mono = false},
               R"("%s" -y -i "%s" -vn -ar 44100 -ac 2 -f ogg -q:a -1 "%s")"},
          Case{builtIn("FLAC Lossless"),
               A{.bitRate = {}, .vbrLevel = {}, .quality = {}, .sampleRate = 48000, .mono = true},
               R"("%s" -y -i "%s" -map 0:a:0 -acodec flac -f flac -ar 48000 -ac 1 "%s")"},
          Case{
              userOpus,
              A{.bitRate = 256, .vbrLevel = {}, .quality = {}, .sampleRate = {}, .mono = true},
              R"("%s" -y -i "%s" -vn -ar 48000 -acodec libopus -vbr on -f opus -b:a 256k -ac 1 "%s")"},
          // What the row's format cannot take.
          Case{builtIn("MP3 High Quality(160 Kbps)"),
               A{.bitRate = 256, .vbrLevel = {}, .quality = {}, .sampleRate = 22050, .mono = false},
               "the preset \"MP3 High Quality(160 Kbps)\": a bit rate of 256 kbit/s is out of "
               "range for MP3 (at most 160 at 22050 Hz)"},
          Case{builtIn("FLAC Lossless"),
               A{.bitRate = 128, .vbrLevel = {}, .quality = {}, .sampleRate = {}, .mono = false},
               "the preset \"FLAC Lossless\": FLAC has no bit rate to set"},
          Case{builtIn("OGG High Quality(128 Kbps)"),
               A{.bitRate = {}, .vbrLevel = 2, .quality = {}, .sampleRate = {}, .mono = false},
               "the preset \"OGG High Quality(128 Kbps)\": Ogg Vorbis has no VBR level to set"},
          Case{userOpus,
               A{.bitRate = 16, .vbrLevel = {}, .quality = {}, .sampleRate = {}, .mono = false},
               "the preset \"Opus 96\": a bit rate of 16 kbit/s is out of range for Opus"},
          Case{builtIn("Opus High Quality(128 Kbps)"),
               A{.bitRate = {}, .vbrLevel = {}, .quality = {}, .sampleRate = 44100, .mono = false},
               "the preset \"Opus High Quality(128 Kbps)\": a sample rate of 44100 Hz does not "
               "suit Opus"},
          Case{builtIn("WAV High Quality(1400 Kbps)"),
               A{.bitRate = {}, .vbrLevel = {}, .quality = {}, .sampleRate = 11025, .mono = false},
               "the preset \"WAV High Quality(1400 Kbps)\": a sample rate of 11025 Hz is not "
               "offered"},
          Case{builtIn("AMR High Quality"),
               A{.bitRate = {}, .vbrLevel = {}, .quality = {}, .sampleRate = {}, .mono = true},
               "the preset \"AMR High Quality\" cannot be adjusted"},
          Case{builtIn("iPod H.264 Video(29.97 fps; 320x240; AAC)"),
               A{.bitRate = 128, .vbrLevel = {}, .quality = {}, .sampleRate = {}, .mono = false},
               "the preset \"iPod H.264 Video(29.97 fps; 320x240; AAC)\" cannot be adjusted"},
      }) {
    AdjustedRow adjusted = adjustedRow(c.row, c.adjustment);
    // No flag says which outcome a case expects. A refusal that wrongly yields a row fails on the
    // template comparison, and a success that wrongly fails does not find its template in the
    // problem text.
    if (adjusted.row) {
      EXPECT_EQ(adjusted.row->commandTemplate, c.result);
      EXPECT_EQ(adjusted.row->displayName, c.row.displayName);
      EXPECT_EQ(adjusted.row->extension, c.row.extension);
    } else {
      // Position 0 means that the problem starts with the expected text, so wording after it may
      // vary.
      EXPECT_EQ(adjusted.problem.find(c.result), 0u) << adjusted.problem;
    }
  }
}

}  // namespace
}  // namespace core
