/*
 * Checks the built-in catalogue in two ways. The first tests read the rows alone: their order, the
 * shape of their templates, the unit of their bit rates and the exact matching of names. The
 * others generate source files in a temporary folder, run them through convertFile with the real
 * encoder, and probe the result for codec, tags, cover and rates. Those need a working encoder and
 * probe on the machine.
 */
#include "core/preset_catalogue.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>
#include <stdexcept>

#include "core/encoder_command.h"
#include "core/file_conversion.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::TaggedSourceKind;
using testing_support::TemporaryFolder;

// Throws with the name in the message, so a misspelt expectation reports itself instead of
// crashing on a null pointer.
const FormatPreset& presetNamed(const std::string& name) {
  const FormatPreset* preset = findPreset(presetCatalogue(), name);
  if (!preset) throw std::invalid_argument("no preset named " + name);
  return *preset;
}

TEST(PresetCatalogue, HoldsTheFortyEightRowsThenThreeModernAudioRows) {
  const std::span<const FormatPreset> catalogue = presetCatalogue();
  // Fatal on a mismatch, because the fixed indices below, up to 50, would otherwise read past the
  // end.
  ASSERT_EQ(catalogue.size(), 51u);
  for (std::size_t number = 1; number <= catalogue.size(); ++number) {
    const FormatPreset& preset = catalogue[number - 1];
    // Rows are numbered from 1 here: numbers 10 to 48 are the video rows, at indices 9 to 47.
    bool video = number >= 10 && number <= 48;
    EXPECT_EQ(preset.kind, video ? PresetKind::Video : PresetKind::Audio) << number;
    // Three placeholders, each already quoted.
    EXPECT_TRUE(
        std::regex_search(preset.commandTemplate, std::regex(R"(^"%s" -y -i "%s" .* "%s"$)")))
        << preset.commandTemplate;
    if (!video) {
      // The container is named, so that the output may be written under any name.
      EXPECT_TRUE(std::regex_search(preset.commandTemplate, std::regex(R"( -f \w+ "%s"$)")))
          << preset.commandTemplate;
      EXPECT_FALSE(preset.audioCodec.empty()) << preset.displayName;
    } else {
      EXPECT_EQ(preset.keeps, KeptMetadata::None) << preset.displayName;
    }
  }
  // Samples around the block borders, by index: 47 is the last video row, and 48 to 50 are the
  // three audio rows after it.
  EXPECT_EQ(catalogue[0].extension, ".MP3");
  EXPECT_EQ(catalogue[3].displayName, "AMR High Quality");
  EXPECT_EQ(catalogue[7].extension, ".AC3");
  EXPECT_EQ(catalogue[43].extension, ".3GP");
  EXPECT_EQ(catalogue[47].displayName, "Creative ZEN (MP4 H.264; 30 fps; 480x272; AAC)");
  EXPECT_EQ(catalogue[48].displayName, "FLAC Lossless");
  EXPECT_EQ(catalogue[48].extension, ".FLAC");
  EXPECT_EQ(catalogue[49].displayName, "Opus High Quality(128 Kbps)");
  EXPECT_EQ(catalogue[49].extension, ".OPUS");
  EXPECT_EQ(catalogue[50].displayName, "M4A AAC High Quality(192 Kbps)");
  EXPECT_EQ(catalogue[50].extension, ".M4A");
}

TEST(PresetCatalogue, AudioBitRatesAreKilobits) {
  const std::span<const FormatPreset> catalogue = presetCatalogue();
  EXPECT_NE(catalogue[0].commandTemplate.find("-ab 128k "), std::string::npos);
  EXPECT_NE(catalogue[1].commandTemplate.find("-ab 160k "), std::string::npos);
  EXPECT_NE(catalogue[5].commandTemplate.find("-vn -acodec mp2 -ab 160k -f mpeg"),
            std::string::npos);
  EXPECT_NE(catalogue[7].commandTemplate.find("-acodec ac3 -ab 256k -f ac3"), std::string::npos);
  for (const FormatPreset& preset : catalogue) {
    // Video rows give plain bits, such as "-ab 96000", and would fail the pattern below.
    if (preset.kind != PresetKind::Audio) continue;
    const std::string& command = preset.commandTemplate;
    EXPECT_EQ(command.find("14400"), std::string::npos) << command;
    // Matches digits followed directly by a space, that is, a rate without a unit. "-ab 128k " and
    // "-ab 12.2k " pass, "-ab 128000 " would not, and a row with no -ab, such as FLAC, passes too.
    EXPECT_FALSE(std::regex_search(command, std::regex(R"(-ab \d+ )"))) << command;
  }
  // Video rows are kept as they were.
  EXPECT_NE(catalogue[9].commandTemplate.find("-ab 96000 "), std::string::npos);
}

// Compares addresses, not contents, which proves that the result points into the given catalogue.
// The misses cover wrong case, a mere prefix and an empty name.
TEST(FindPreset, MatchesWholeNameExactly) {
  const std::span<const FormatPreset> catalogue = presetCatalogue();
  EXPECT_EQ(findPreset(catalogue, "MP3 CD Quality(128 Kbps)"), &catalogue[0]);
  EXPECT_EQ(findPreset(catalogue, "OGG High Quality(128 Kbps)"), &catalogue[8]);
  EXPECT_EQ(findPreset(catalogue, "Creative ZEN (MP4 H.264; 30 fps; 480x272; AAC)"),
            &catalogue[47]);
  EXPECT_EQ(findPreset(catalogue, "M4A AAC High Quality(192 Kbps)"), &catalogue[50]);
  EXPECT_EQ(findPreset(catalogue, "mp3 cd quality(128 kbps)"), nullptr);
  EXPECT_EQ(findPreset(catalogue, "MP3 CD Quality"), nullptr);
  EXPECT_EQ(findPreset(catalogue, ""), nullptr);
}

// What one audio preset writes from tagged sources, as ffprobe reads it back.
struct OutputExpectation {
  const char* preset;
  // Checked twice: against the row's own audioCodec and against the probed output.
  const char* codec;
  // The same set has to come out of all three sources, whatever their tag format.
  std::set<std::string> keptTags;  // of the source's tags
  bool keepsCover;
};

const std::set<std::string> kEveryTag{"title", "artist", "album", "album_artist", "composer",
                                      "genre", "date",   "track", "comment"};

// googletest finds this by argument type, so it has to stay in the namespace of OutputExpectation.
// Without it, a failure would print the raw bytes of the struct.
void PrintTo(const OutputExpectation& expectation, std::ostream* out) {
  *out << expectation.preset;
}

// Each test here converts real files with the real encoder.
class AudioPresetOutput : public ::testing::TestWithParam<OutputExpectation> {};

TEST_P(AudioPresetOutput, KeepsWhatTheTargetCanHoldOfEachKindOfSource) {
  const OutputExpectation& expected = GetParam();
  const FormatPreset& preset = presetNamed(expected.preset);
  EXPECT_EQ(preset.audioCodec, expected.codec);
  TemporaryFolder folder;
  struct Source {
    const char* name;
    TaggedSourceKind kind;
    bool hasCover;
  };
  for (const Source& source : {Source{"tagged.mp3", TaggedSourceKind::Mp3WithCover, true},
                               Source{"tagged.flac", TaggedSourceKind::FlacWithCover, true},
                               Source{"tagged.ogg", TaggedSourceKind::OggVorbis, false}}) {
    SCOPED_TRACE(std::string(expected.preset) + " from " + source.name);
    std::string input = folder.file(source.name);
    ASSERT_TRUE(testing_support::generateTaggedSource(input, source.kind));
    // The extension is appended, not swapped: "tagged.mp3" becomes "tagged.mp3.MP3". So an output
    // never lands on its own input, and the three outputs stay apart.
    std::string output = folder.file(std::string(source.name) + preset.extension);
    // Collects the encoder's output through the callback, which holds it by reference, so that a
    // failed conversion can show it.
    std::string console;
    OutputReservations reservations;
    FileConversionResult result = convertFile(
        encoderProgram(), preset, input, {reservations, folder.pathWithSeparator(), output},
        {.outputChosen = {},
         .started = {},
         .output = [&](std::string_view chunk) { console.append(chunk); },
         .stopRequested = {}});
    ASSERT_EQ(result.end, FileConversionEnd::Converted) << result.failureReason << console;

    testing_support::ProbedMedia media = testing_support::probeMedia(output);
    EXPECT_EQ(media.audioCodec, expected.codec);
    EXPECT_EQ(media.videoStreams, 0) << "a picture became a video stream";
    std::set<std::string> kept;
    for (const auto& [name, value] : testing_support::sourceTags()) {
      auto found = media.tags.find(name);
      // A missing tag is not an error yet; the comparison of the sets below decides. A tag that is
      // kept unexpectedly fails there as well, while tags that the source never had are ignored.
      if (found == media.tags.end()) continue;
      EXPECT_EQ(found->second, value) << name;
      kept.insert(name);
    }
    EXPECT_EQ(kept, expected.keptTags);
    std::vector<std::string> covers;
    // The Ogg source has no cover, so even a row that keeps covers has to give an empty list for
    // it. With a cover, exactly one PNG is expected.
    if (expected.keepsCover && source.hasCover) covers.push_back("png");
    EXPECT_EQ(media.coverCodecs, covers);
  }
}

// Lists the twelve audio rows by hand, each run on three sources. A new audio row is not converted
// here until it is added.
INSTANTIATE_TEST_SUITE_P(
    RealEncoder, AudioPresetOutput,
    ::testing::Values(
        OutputExpectation{"MP3 CD Quality(128 Kbps)", "mp3", kEveryTag, true},
        OutputExpectation{"MP3 High Quality(160 Kbps)", "mp3", kEveryTag, true},
        OutputExpectation{"AIFF High Quality(1400 Kbps)", "pcm_s16be", kEveryTag, false},
        OutputExpectation{"AMR High Quality", "amr_nb", {}, false},
        // The AU header's annotation holds these five.
        OutputExpectation{"AU High Quality(1400 Kbps)",
                          "pcm_s16be",
                          {"title", "artist", "album", "genre", "track"},
                          false},
        OutputExpectation{"MPEG High Quality(160 Kbps)", "mp2", {}, false},
        // The INFO list has no field for the composer or the album artist.
        OutputExpectation{"WAV High Quality(1400 Kbps)",
                          "pcm_s16le",
                          {"title", "artist", "album", "genre", "date", "track", "comment"},
                          false},
        OutputExpectation{"AC3 High Quality(1400 Kbps)", "ac3", {}, false},
        OutputExpectation{"OGG High Quality(128 Kbps)", "vorbis", kEveryTag, true},
        OutputExpectation{"FLAC Lossless", "flac", kEveryTag, true},
        OutputExpectation{"Opus High Quality(128 Kbps)", "opus", kEveryTag, true},
        OutputExpectation{"M4A AAC High Quality(192 Kbps)", "aac", kEveryTag, true}),
    [](const ::testing::TestParamInfo<OutputExpectation>& info) {
      // Test names may hold only letters, digits and underscores, and must be unique: "MP3 CD
      // Quality(128 Kbps)" becomes "MP3CDQuality128Kbps". The cast matters because isalnum is
      // undefined for negative char values.
      std::string name;
      for (char c : std::string(info.param.preset)) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      }
      return name;
    });

TEST(AudioPresetOutput, VideoSourceGivesAudioOnlyAndRatesAreThoseNamed) {
  TemporaryFolder folder;
  std::string video = folder.file("clip.mp4");
  ASSERT_TRUE(testing_support::generateFilmWithSound(video));
  struct Case {
    const char* preset;
    // In bits per second, as the probe's text: "-ab 128k" reads back as "128000". "N/A" expects
    // the probe to report no rate, and nullptr skips the check.
    const char* bitRate;
    // The MPEG and FLAC templates set no rate, so their 44100 is carried over from the film; Opus
    // is resampled to 48000.
    int sampleRate;
  };
  for (const Case& c :
       {Case{"MP3 CD Quality(128 Kbps)", "128000", 44100},
        Case{"MPEG High Quality(160 Kbps)", "160000", 44100}, Case{"FLAC Lossless", "N/A", 44100},
        Case{"Opus High Quality(128 Kbps)", "N/A", 48000},
        Case{"M4A AAC High Quality(192 Kbps)", nullptr, 44100}}) {
    const FormatPreset& preset = presetNamed(c.preset);
    std::string output = folder.file(std::string("clip") + preset.extension);
    OutputReservations reservations;
    FileConversionResult result = convertFile(
        encoderProgram(), preset, video, {reservations, folder.pathWithSeparator(), output}, {});
    // Checked before probing, since the probe reads `output` and would look at the wrong file if
    // the conversion had chosen another path.
    ASSERT_EQ(result.outputPath, output) << c.preset;
    ASSERT_EQ(result.end, FileConversionEnd::Converted) << c.preset << ": " << result.failureReason;
    testing_support::ProbedMedia media = testing_support::probeMedia(output);
    EXPECT_EQ(media.videoStreams, 0) << c.preset;
    EXPECT_TRUE(media.coverCodecs.empty()) << c.preset;
    EXPECT_EQ(media.sampleRate, c.sampleRate) << c.preset;
    if (c.bitRate) {
      EXPECT_EQ(media.audioBitRate, c.bitRate) << c.preset;
    }
  }
}

}  // namespace
}  // namespace core
