/*
 * Checks the argument vectors handed to the encoder, without running it. The conversion tests take
 * real presets from the catalogue, fill the template with commandArguments alone, and insert by
 * hand what conversionArguments should add for the source's tags and covers. Only the additions
 * are therefore spelled out, and a change to a preset's template does not break them as long as
 * the input path stays the fourth argument and the output path the last.
 */
#include "core/encoder_command.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_support.h"

namespace core {
namespace {

using testing_support::slashed;
using Arguments = std::vector<std::string>;

// The second half checks that a path cannot change the number of arguments, whatever characters it
// holds.
TEST(CommandArguments, SplitsTemplateAndKeepsEachValueWhole) {
  const char* mp3 = R"("%s" -y -i "%s" -vn -ar 44100 -ac 2 -ab 128k -f mp3 "%s")";
  EXPECT_EQ(commandArguments(mp3, {"ffmpeg", "/in/a.wav", "/out/a.MP3"}),
            (Arguments{"ffmpeg", "-y", "-i", "/in/a.wav", "-vn", "-ar", "44100", "-ac", "2", "-ab",
                       "128k", "-f", "mp3", "/out/a.MP3"}));

  // Names that a command line built as text would split or read as options.
  for (std::string path : {std::string(R"(/in/a" -f null "b.wav)"), std::string("-x.wav"),
                           std::string("/in/my song.wav"), std::string("/in/歌曲 ü.wav"),
                           std::string("/in/%s.wav"), std::string("")}) {
    // The "%s" in a path stays as it is, because the search for marks goes on in the template's
    // argument and not in the value put in. The empty path still takes its place, because the
    // quotes around the mark make a token.
    Arguments arguments = commandArguments(mp3, {"ffmpeg", path, "/out/x.MP3"});
    // An assertion that stops the test, because the indexes 3 and 13 below are valid only with all
    // 14 arguments there.
    ASSERT_EQ(arguments.size(), 14u) << path;
    EXPECT_EQ(arguments[3], path);
    EXPECT_EQ(arguments[13], "/out/x.MP3") << path;
  }
}

// Throws for an unknown name, so a preset renamed in the catalogue fails the test with that name
// instead of dereferencing null.
const FormatPreset& presetNamed(const std::string& name) {
  const FormatPreset* preset = findPreset(presetCatalogue(), name);
  if (!preset) throw std::invalid_argument("no preset named " + name);
  return *preset;
}

TEST(ConversionArguments, AddTheSourcesStreamTagsAndCoversWhereTheTargetHoldsThem) {
  const SourceFacts oggLike{.tagsOnAudioStream = true, .coverStreams = {}};
  const SourceFacts twoCovers{.tagsOnAudioStream = false, .coverStreams = {1, 3}};
  // Tags on the audio stream and a cover in stream 2, so one source shows which of the two each
  // target takes over.
  const SourceFacts both{.tagsOnAudioStream = true, .coverStreams = {2}};
  struct Case {
    const char* preset;
    SourceFacts facts;
    Arguments added;  // between the template's own options and the output path
  };
  // With the same facts, FLAC gets both additions, OGG and WAV only the tags, and the last three
  // presets nothing. The tags come before the covers, and two covers share one "-c:v copy".
  for (const Case& c : {
           Case{"MP3 CD Quality(128 Kbps)", SourceFacts{}, {}},
           Case{"MP3 CD Quality(128 Kbps)", oggLike, {"-map_metadata", "0:s:a:0"}},
           Case{"MP3 CD Quality(128 Kbps)",
                twoCovers,
                {"-map", "0:1", "-map", "0:3", "-c:v", "copy", "-disposition:v", "attached_pic"}},
           Case{"FLAC Lossless",
                both,
                {"-map_metadata", "0:s:a:0", "-map", "0:2", "-c:v", "copy", "-disposition:v",
                 "attached_pic"}},
           // Ogg holds a cover only as a comment, which comes as an added cover, never as a
           // stream; then targets that hold no cover.
           Case{"OGG High Quality(128 Kbps)", both, {"-map_metadata", "0:s:a:0"}},
           Case{"WAV High Quality(1400 Kbps)", both, {"-map_metadata", "0:s:a:0"}},
           Case{"MPEG High Quality(160 Kbps)", both, {}},
           Case{"AMR High Quality", both, {}},
           Case{"iPod H.264 Video(29.97 fps; 320x240; AAC)", both, {}},
       }) {
    const FormatPreset& preset = presetNamed(c.preset);
    // Both paths are absolute, so encoderPathArgument leaves them alone and the plain template can
    // serve as the expected value.
    Arguments plain = commandArguments(preset.commandTemplate, {"ffmpeg", "/in/a.ogg", "/out/a.X"});
    Arguments expected = plain;
    expected.insert(expected.end() - 1, c.added.begin(), c.added.end());
    EXPECT_EQ(conversionArguments("ffmpeg", preset, "/in/a.ogg", "/out/a.X", c.facts), expected)
        << c.preset;
  }
  // Relative paths get the same guard as everywhere.
  Arguments relative =
      conversionArguments("ffmpeg", presetNamed("FLAC Lossless"), "-in.wav", "o:ut.FLAC", both);
  // The leading dash would make the input an option, and the "o:" would make the output a
  // protocol.
  EXPECT_EQ(slashed(relative[3]), "./-in.wav");
  EXPECT_EQ(slashed(relative.back()), "./o:ut.FLAC");
}

// Each case checks two places at once: the second input after the source's path, and the output
// options before the output path.
TEST(ConversionArguments, AnAddedCoverIsASecondInputThatReplacesTheSourcesCovers) {
  const AddedCover comment{AddedCover::Kind::MetadataFile, "/tmp/t 1.txt"};
  const AddedCover art{AddedCover::Kind::PictureFile, "/in/Cover.PNG", PictureType::Png};
  const SourceFacts fileTags{};
  const SourceFacts streamTags{.tagsOnAudioStream = true, .coverStreams = {}};
  struct Case {
    const char* preset;
    SourceFacts facts;
    AddedCover cover;
    Arguments input;  // right after the source's path
    Arguments added;  // before the output path
  };
  // File tags need "0" named beside "1", while stream tags already have "0:s:a:0" in that place.
  // The M4A source has a cover in stream 1, yet no "0:1" is mapped: the added picture, "1:0",
  // takes its place.
  for (const Case& c : {
           Case{"Opus High Quality(128 Kbps)",
                fileTags,
                comment,
                {"-f", "ffmetadata", "-i", "/tmp/t 1.txt"},
                {"-map_metadata", "0", "-map_metadata", "1"}},
           Case{"OGG High Quality(128 Kbps)",
                streamTags,
                comment,
                {"-f", "ffmetadata", "-i", "/tmp/t 1.txt"},
                {"-map_metadata", "0:s:a:0", "-map_metadata", "1"}},
           Case{"M4A AAC High Quality(192 Kbps)",
                SourceFacts{.tagsOnAudioStream = false, .coverStreams = {1}},
                art,
                {"-f", "png_pipe", "-i", "/in/Cover.PNG"},
                {"-map", "1:0", "-c:v", "copy", "-disposition:v", "attached_pic"}},
           Case{"MP3 CD Quality(128 Kbps)",
                fileTags,
                {AddedCover::Kind::PictureFile, "rel/folder.jpg", PictureType::Jpeg},
                {"-f", "jpeg_pipe", "-i", "./rel/folder.jpg"},
                {"-map", "1:0", "-c:v", "copy", "-disposition:v", "attached_pic"}},
           // A target that holds no cover takes none.
           Case{"WAV High Quality(1400 Kbps)", fileTags, art, {}, {}},
       }) {
    const FormatPreset& preset = presetNamed(c.preset);
    Arguments expected = commandArguments(preset.commandTemplate, {"ffmpeg", "/in/a", "/out/a"});
    expected.insert(expected.end() - 1, c.added.begin(), c.added.end());
    // Program, "-y", "-i" and the source's path fill the places 0 to 3, so the second input starts
    // at 4.
    expected.insert(expected.begin() + 4, c.input.begin(), c.input.end());
    EXPECT_EQ(slashed(conversionArguments("ffmpeg", preset, "/in/a", "/out/a", c.facts, c.cover)),
              expected)
        << c.preset;
  }
}

TEST(AmrNbPcmArguments, DecodeToRaw8kHzMonoSamples) {
  // The relative output gets its "./", while the absolute input passes unchanged with its blank in
  // one argument.
  EXPECT_EQ(slashed(amrNbPcmArguments("ffmpeg", "/in/a b.mp3", "rel/.a.AMR.pcm")),
            (Arguments{"ffmpeg", "-y", "-i", "/in/a b.mp3", "-vn", "-ar", "8000", "-ac", "1", "-f",
                       "s16le", "-acodec", "pcm_s16le", "./rel/.a.AMR.pcm"}));
}

TEST(CommandArguments, ProbeIsProgramDashIAndPath) {
  EXPECT_EQ(probeArguments("ffmpeg", "/in/a b.wav"), (Arguments{"ffmpeg", "-i", "/in/a b.wav"}));
  // Relative names that ffmpeg would read as a protocol or a standard stream.
  EXPECT_EQ(slashed(probeArguments("ffmpeg", "http:x.wav")[2]), "./http:x.wav");
  // A bare "-" would make ffmpeg read standard input.
  EXPECT_EQ(slashed(probeArguments("ffmpeg", "-")[2]), "./-");
}

}  // namespace
}  // namespace core
