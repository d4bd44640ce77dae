/*
 * Checks user presets in two stages: first as data, then by converting sound with them. The first
 * four tests compare option lines, rows, size estimates and refusal messages with fixed
 * expectations and convert nothing. The last test builds its rows through the same userPresetRow,
 * but hands them to convertFile and probes each output, so options that read well yet make the
 * encoder fail or write something else are noticed there. The tests share no state, and most are a
 * table of cases walked by one loop.
 */
#include "core/user_preset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/encoder_command.h"
#include "core/file_conversion.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::TemporaryFolder;

// Fills the members in their declared order, so a member added or moved in UserPreset must be
// matched here. The fixed name "Mine" is what the row and message checks below look for.
UserPreset preset(UserFormat format, SettingKind setting, int value,
                  std::optional<int> sampleRate = std::nullopt,
                  ChannelChoice channels = ChannelChoice::KeepSource) {
  return {"Mine", format, setting, value, sampleRate, channels};
}

// Runs each case through userPresetOptions, userPresetRow and expectedBytesPerMinute, so the line
// shown to the user, the command really run and the size estimate are held to the same preset.
TEST(UserPreset, EachFormatGivesItsEncoderOptionsRowAndSizePerMinute) {
  struct Case {
    UserPreset preset;
    // Compared whole, so the order of the options counts too: -ar and -ac come before the codec
    // and are absent where the preset keeps the source's values.
    const char* options;
    const char* extension;
    const char* codec;
    KeptMetadata keeps;
    // A rate of 1 kbit/s makes 1000 / 8 * 60 = 7500 bytes a minute, so 320 kbit/s gives 2,400,000.
    // Uncompressed sound is rate * channels * bytes per sample * 60: 44100 * 2 * 2 * 60 =
    // 10,584,000 for the kept 16 bit stereo, of which FLAC is reckoned at six tenths.
    std::uint64_t bytesPerMinute;
  };
  // Each element names its type, since the loop can only deduce the list's type from elements that
  // have one.
  for (const Case& c : {
           Case{preset(UserFormat::Mp3, SettingKind::BitRate, 320),
                "-map 0:a:0 -acodec libmp3lame -b:a 320k -id3v2_version 3 -f mp3", ".MP3", "mp3",
                KeptMetadata::TagsAndCover, 2'400'000},
           Case{preset(UserFormat::Mp3, SettingKind::VbrLevel, 0, 48000, ChannelChoice::Stereo),
                "-map 0:a:0 -ar 48000 -ac 2 -acodec libmp3lame -q:a 0 -id3v2_version 3 -f mp3",
                ".MP3", "mp3", KeptMetadata::TagsAndCover, 245 * 7500},
           // Opus codes at 48 kHz whatever the source's rate.
           Case{preset(UserFormat::Opus, SettingKind::BitRate, 96, std::nullopt,
                       ChannelChoice::Mono),
                "-vn -ar 48000 -ac 1 -acodec libopus -b:a 96k -vbr on -f opus", ".OPUS", "opus",
                KeptMetadata::TagsAndCoverComment, 720'000},
           Case{preset(UserFormat::Vorbis, SettingKind::Quality, -1),
                "-vn -acodec libvorbis -q:a -1 -f ogg", ".OGG", "vorbis",
                KeptMetadata::TagsAndCoverComment, 45 * 7500},
           Case{preset(UserFormat::Aac, SettingKind::BitRate, 256, 44100),
                "-map 0:a:0 -ar 44100 -acodec aac -b:a 256k -movflags +faststart -f ipod", ".M4A",
                "aac", KeptMetadata::TagsAndCover, 1'920'000},
           Case{preset(UserFormat::Flac, SettingKind::Compression, 8),
                "-map 0:a:0 -acodec flac -compression_level 8 -f flac", ".FLAC", "flac",
                KeptMetadata::TagsAndCover, 10'584'000 * 6 / 10},
           Case{preset(UserFormat::Wav, SettingKind::BitDepth, 24, 48000, ChannelChoice::Mono),
                "-vn -ar 48000 -ac 1 -acodec pcm_s24le -f wav", ".WAV", "pcm_s24le",
                KeptMetadata::Tags, 48000 * 3 * 60},
           Case{preset(UserFormat::Aiff, SettingKind::BitDepth, 16),
                "-vn -acodec pcm_s16be -write_id3v2 1 -id3v2_version 3 -f aiff", ".AIFF",
                "pcm_s16be", KeptMetadata::Tags, 10'584'000},
           Case{preset(UserFormat::Ac3, SettingKind::None, 0, 32000),
                "-vn -ar 32000 -acodec ac3 -b:a 256k -f ac3", ".AC3", "ac3", KeptMetadata::None,
                1'920'000},
       }) {
    // The assertions below are shared by all cases, so the trace is what tells which one failed.
    SCOPED_TRACE(c.options);
    EXPECT_EQ(userPresetOptions(c.preset), c.options);
    FormatPreset row = userPresetRow(c.preset);
    EXPECT_EQ(row.displayName, "Mine");
    EXPECT_EQ(row.kind, PresetKind::Audio);
    // The options sit between the quoted input and output places, and the template must contain
    // exactly the text userPresetOptions shows. The raw strings supply the quotes and the single
    // blanks on both sides.
    EXPECT_EQ(row.commandTemplate, std::string(R"("%s" -y -i "%s" )") + c.options + R"( "%s")");
    EXPECT_EQ(row.extension, c.extension);
    EXPECT_EQ(row.audioCodec, c.codec);
    EXPECT_EQ(row.keeps, c.keeps);
    EXPECT_EQ(expectedBytesPerMinute(c.preset), c.bytesPerMinute);
  }
}

// What a list offers is accepted: the first setting as it starts, and every offered value.
TEST(UserPreset, EveryFormatsFirstSettingAndEveryOfferedValueIsAccepted) {
  for (UserFormat format : kUserFormats) {
    std::vector<SettingKind> settings = settingsOf(format);
    // An empty list would skip the inner loop and let the format pass without a single check.
    ASSERT_FALSE(settings.empty());
    for (SettingKind setting : settings) {
      // The same pair of calls a new preset relies on: a setting from settingsOf and its
      // defaultValue, with the source's rate and channels kept.
      UserPreset fresh = preset(format, setting, defaultValue(format, setting));
      EXPECT_EQ(userPresetProblem(fresh, {}), std::nullopt) << userPresetOptions(fresh);
      const std::vector<int> offered = offeredValues(format, setting);
      // Comparing two truth values checks both directions: None offers nothing, and every other
      // setting offers something.
      EXPECT_EQ(offered.empty(), setting == SettingKind::None) << formatLabel(format);
      if (!offered.empty()) {
        // Being accepted is not enough for the default: it must also be among the values the list
        // shows.
        EXPECT_NE(std::find(offered.begin(), offered.end(), fresh.value), offered.end());
      }
      // No sample rate is set here, so limits that depend on it stay out of play: MP3 at 192
      // kbit/s passes here but is refused at 22050 Hz in the next test.
      for (int value : offered) {
        EXPECT_EQ(userPresetProblem(preset(format, setting, value), {}), std::nullopt)
            << formatLabel(format) << " " << value;
      }
    }
  }
}

// Holds the limits of userPresetProblem by pairs of neighbouring values, and the wording by
// fragments of the message.
TEST(UserPreset, RefusesABadValueNamingTheValueAndThePreset) {
  // Holds both upper and lower case entries, so the cases below show that case is folded on either
  // side: "MP3" meets "mp3", and "opus 96" meets "Opus 96". "MP3 CD Quality" is only the beginning
  // of an entry and stays free.
  const std::vector<std::string> taken{"MP3 CD Quality(128 Kbps)", "mp3", "Opus 96"};
  struct Case {
    UserPreset preset;
    // A part of the message is enough, so only some cases spell out the preset's name as well.
    const char* problem;  // nothing expected when empty
  };
  // The settings are valid ones, so a refusal can only come from the name.
  auto named = [](std::string name) {
    UserPreset mp3 = preset(UserFormat::Mp3, SettingKind::BitRate, 192);
    mp3.name = name;
    return mp3;
  };
  // MP3 bit rates can fail in two ways with different messages: 330 lies outside 96 to 320 and is
  // answered with the range, while 150 lies inside it but is not one of the accepted steps and is
  // answered with the list of them.
  for (const Case& c : {
           // Each range at both ends: the last value in, the first one out.
           Case{preset(UserFormat::Mp3, SettingKind::BitRate, 96), ""},
           Case{preset(UserFormat::Mp3, SettingKind::BitRate, 330),
                "the preset \"Mine\": a bit rate of 330 kbit/s is out of range for MP3 (96 to "
                "320)"},
           Case{preset(UserFormat::Mp3, SettingKind::BitRate, 150),
                "the preset \"Mine\": a bit rate of 150 kbit/s is out of range for MP3 (96, 112, "
                "128, 160, 192, 224, 256 or 320)"},
           // MPEG-2 layer III, which 22050 Hz uses, ends at 160 kbit/s.
           Case{preset(UserFormat::Mp3, SettingKind::BitRate, 160, 22050), ""},
           Case{preset(UserFormat::Mp3, SettingKind::BitRate, 192, 22050),
                "a bit rate of 192 kbit/s is out of range for MP3 (at most 160 at 22050 Hz)"},
           Case{preset(UserFormat::Mp3, SettingKind::VbrLevel, 9), ""},
           Case{preset(UserFormat::Mp3, SettingKind::VbrLevel, 10),
                "a VBR level of 10 is out of range for MP3 (0 to 9)"},
           Case{preset(UserFormat::Opus, SettingKind::BitRate, 32), ""},
           Case{preset(UserFormat::Opus, SettingKind::BitRate, 31),
                "a bit rate of 31 kbit/s is out of range for Opus (32 to 256)"},
           Case{preset(UserFormat::Opus, SettingKind::BitRate, 257), "(32 to 256)"},
           Case{preset(UserFormat::Vorbis, SettingKind::Quality, -2),
                "a quality of -2 is out of range for Ogg Vorbis (-1 to 10)"},
           Case{preset(UserFormat::Vorbis, SettingKind::Quality, 10), ""},
           Case{preset(UserFormat::Aac, SettingKind::BitRate, 95), "AAC (96 to 320)"},
           Case{preset(UserFormat::Aac, SettingKind::BitRate, 321), "AAC (96 to 320)"},
           Case{preset(UserFormat::Flac, SettingKind::Compression, 9),
                "a compression level of 9 is out of range for FLAC (0 to 8)"},
           Case{preset(UserFormat::Wav, SettingKind::BitDepth, 20),
                "a bit depth of 20 bit is out of range for WAV (16 or 24)"},
           Case{preset(UserFormat::Aiff, SettingKind::BitDepth, 32), "AIFF (16 or 24)"},
           // A setting the format does not have.
           Case{preset(UserFormat::Flac, SettingKind::BitRate, 192),
                "the preset \"Mine\": FLAC has no bit rate to set"},
           Case{preset(UserFormat::Opus, SettingKind::VbrLevel, 2), "Opus has no VBR level"},
           // Sample rates: only those offered, and those the codec can write.
           Case{preset(UserFormat::Aac, SettingKind::BitRate, 192, 96000),
                "a sample rate of 96000 Hz is not offered"},
           Case{preset(UserFormat::Opus, SettingKind::BitRate, 96, 44100),
                "a sample rate of 44100 Hz does not suit Opus"},
           Case{preset(UserFormat::Opus, SettingKind::BitRate, 96, 48000), ""},
           Case{preset(UserFormat::Ac3, SettingKind::None, 0, 22050),
                "a sample rate of 22050 Hz does not suit AC-3"},
           // Names: taken ones (letter case aside), and those the stored file or the command
           // line would read as something else.
           Case{named("mp3 cd quality(128 KBPS)"),
                "the preset name \"mp3 cd quality(128 KBPS)\" is already taken"},
           Case{named("MP3"), "the preset name \"MP3\" is already taken"},
           Case{named("opus 96"), "is already taken"},
           Case{named(""), "a preset has no name"},
           Case{named("12"), "the preset name \"12\" is a number"},
           Case{named("Loud [320]"), "holds [ or ]"},
           Case{named(" Loud"), "begins or ends with a blank"},
           Case{named("Loud\nQuiet"), "holds a control character"},
           Case{named(";Loud"), "begins with ; or #"},
           Case{named("MP3 CD Quality"), ""},
           Case{named("歌曲 320"), ""},
       }) {
    std::optional<std::string> problem = userPresetProblem(c.preset, taken);
    // Accepted cases need their own branch, because an empty text is found in every message and
    // the search below would then pass for a refused preset.
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(problem, std::nullopt) << c.preset.name << " " << userPresetOptions(c.preset);
    } else {
      // Stops the test before the empty optional is read below.
      ASSERT_TRUE(problem.has_value()) << c.problem;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
  }
}

// A row's number is its index in the list, so the built-in rows must come first and in unchanged
// order, with the user's rows after them in the order given.
TEST(UserPreset, RowsFollowTheBuiltInRowsWhichKeepTheirNumbers) {
  const std::span<const FormatPreset> builtIn = presetCatalogue();
  const std::vector<UserPreset> mine{{"Opus 96", UserFormat::Opus, SettingKind::BitRate, 96,
                                      std::nullopt, ChannelChoice::KeepSource},
                                     {"Small", UserFormat::Mp3, SettingKind::VbrLevel, 7,
                                      std::nullopt, ChannelChoice::KeepSource}};
  std::vector<FormatPreset> rows = catalogueWithUserPresets(builtIn, mine);
  // Must hold before the rows are indexed, or the checks below could read past the end.
  ASSERT_EQ(rows.size(), builtIn.size() + 2);
  for (std::size_t index = 0; index < builtIn.size(); ++index) {
    EXPECT_EQ(rows[index].displayName, builtIn[index].displayName);
    EXPECT_EQ(rows[index].commandTemplate, builtIn[index].commandTemplate);
  }
  // Comparing addresses proves the position as well as the name: the first user preset sits at
  // index builtIn.size(), the second one after it. The pointers are only good while `rows` is left
  // unchanged.
  EXPECT_EQ(findPreset(rows, "Opus 96"), &rows[builtIn.size()]);
  EXPECT_EQ(findPreset(rows, "Small"), &rows[builtIn.size() + 1]);
  EXPECT_TRUE(catalogueWithUserPresets(builtIn, {}).size() == builtIn.size());
}

// What the real encoder writes with a user preset, as ffprobe reads it back.
struct WrittenExpectation {
  UserPreset preset;
  // The codec name the probe reports; it also begins the output's file name.
  const char* codec;
  // The rate of the output, not of the preset: Opus gives 48000 although its case keeps the
  // source's 44100.
  int sampleRate;
  int channels;
  // The stream's bit rate as ffprobe gives it; nothing where the codec varies it (only then is the
  // average of the whole file checked to lie within `averageKbit`'s bounds).
  std::optional<int> bitRate;
  // Both bounds are in kbit/s and inclusive. A highest bound of 0 turns the average check off, as
  // for FLAC, whose case has neither a fixed rate nor bounds.
  int lowestAverageKbit = 0;
  int highestAverageKbit = 0;
};

// Needs a working encoder and probe. Each case goes from preset to row to converted file to probed
// values, all from one source tone.
TEST(UserPresetOutput, TheRealEncoderWritesWhatEachFormatAndModeAsks) {
  TemporaryFolder folder;
  // A 44.1 kHz stereo source, so that kept values and changed ones differ.
  const std::string source = folder.file("tone.wav");
  // Every case converts this one file, so nothing below makes sense without it.
  ASSERT_TRUE(testing_support::generateTone(source, 3));
  auto made = [](UserFormat format, SettingKind setting, int value, std::optional<int> rate,
                 ChannelChoice channels) {
    return UserPreset{"Mine", format, setting, value, rate, channels};
  };
  constexpr auto kKeep = ChannelChoice::KeepSource;
  constexpr auto kMono = ChannelChoice::Mono;
  // Fixed rates are in bit/s, so MP3 at 96 kbit/s expects 96000. For PCM they follow from the
  // format: 44100 * 24 = 1,058,400 for 24 bit mono, and 48000 * 2 * 16 = 1,536,000 for 16 bit
  // stereo.
  for (const WrittenExpectation& c : {
           WrittenExpectation{made(UserFormat::Mp3, SettingKind::BitRate, 96, 22050, kMono), "mp3",
                              22050, 1, 96000, 0, 0},
           WrittenExpectation{made(UserFormat::Mp3, SettingKind::BitRate, 320, std::nullopt, kKeep),
                              "mp3", 44100, 2, 320000, 0, 0},
           // A pure tone needs far fewer bits than music, so the averages' lower bounds are low.
           WrittenExpectation{made(UserFormat::Mp3, SettingKind::VbrLevel, 0, 48000, kKeep), "mp3",
                              48000, 2, std::nullopt, 32, 330},
           WrittenExpectation{made(UserFormat::Opus, SettingKind::BitRate, 64, std::nullopt, kMono),
                              "opus", 48000, 1, std::nullopt, 20, 100},
           WrittenExpectation{made(UserFormat::Vorbis, SettingKind::Quality, 8, 32000, kKeep),
                              "vorbis", 32000, 2, std::nullopt, 20, 400},
           WrittenExpectation{made(UserFormat::Aac, SettingKind::BitRate, 128, 48000, kMono), "aac",
                              48000, 1, std::nullopt, 40, 140},
           WrittenExpectation{made(UserFormat::Flac, SettingKind::Compression, 0, 22050, kKeep),
                              "flac", 22050, 2, std::nullopt, 0, 0},
           WrittenExpectation{made(UserFormat::Wav, SettingKind::BitDepth, 24, std::nullopt, kMono),
                              "pcm_s24le", 44100, 1, 44100 * 24, 0, 0},
           WrittenExpectation{made(UserFormat::Aiff, SettingKind::BitDepth, 16, 48000, kKeep),
                              "pcm_s16be", 48000, 2, 48000 * 2 * 16, 0, 0},
           WrittenExpectation{made(UserFormat::Ac3, SettingKind::None, 0, std::nullopt, kMono),
                              "ac3", 44100, 1, 256000, 0, 0},
       }) {
    const FormatPreset row = userPresetRow(c.preset);
    SCOPED_TRACE(row.commandTemplate);
    ASSERT_EQ(userPresetProblem(c.preset, {}), std::nullopt);
    // Codec and rate together keep the names apart, as in mp322050.MP3 and mp344100.MP3. A new
    // case that repeats both needs another name.
    const std::string output = folder.file(c.codec + std::to_string(c.sampleRate) + row.extension);
    // Made anew for each case, so no reservation carries over from an earlier conversion.
    OutputReservations reservations;
    FileConversionResult result = convertFile(
        encoderProgram(), row, source, {reservations, folder.pathWithSeparator(), output}, {});
    // A failed conversion leaves nothing worth probing, so the test ends here with the reason
    // given.
    ASSERT_EQ(result.end, FileConversionEnd::Converted) << result.failureReason;
    // The probe below opens `output`, so the result must have been written under exactly that
    // name.
    ASSERT_EQ(result.outputPath, output);

    testing_support::ProbedMedia media = testing_support::probeMedia(output);
    EXPECT_EQ(media.audioCodec, c.codec);
    EXPECT_EQ(media.sampleRate, c.sampleRate);
    EXPECT_EQ(media.channels, c.channels);
    // The probe gives the rate as text, hence the conversion before comparing.
    if (c.bitRate) {
      EXPECT_EQ(media.audioBitRate, std::to_string(*c.bitRate));
    } else if (c.highestAverageKbit > 0) {
      // Guards the division below: a missing or cut short duration would give a meaningless
      // average.
      ASSERT_GT(media.durationSeconds, 2.5);
      // Bytes * 8 / 1000 / seconds gives kbit/s: 30,000 bytes over 3 seconds make 80. The whole
      // file is counted, so container and tags add a little to the sound's own rate.
      double kbit = static_cast<double>(std::filesystem::file_size(output)) * 8 / 1000 /
                    media.durationSeconds;
      EXPECT_GE(kbit, c.lowestAverageKbit);
      EXPECT_LE(kbit, c.highestAverageKbit);
    }
  }
}

}  // namespace
}  // namespace core
