/*
 * Checks the reading of source facts in two ways. The first test generates small media files and
 * reads what the encoder says of them, so it notices when the real wording or indentation no
 * longer matches the parser. The second feeds in fixed texts for combinations of streams and tags
 * that the generated files do not cover.
 */
#include "core/source_facts.h"

#include <gtest/gtest.h>

#include "core/encoder_command.h"
#include "core/encoder_runner.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::TaggedSourceKind;
using testing_support::TemporaryFolder;

TEST(SourceFacts, ReadFromTheRealEncodersProbeOfEachKindOfSource) {
  TemporaryFolder folder;
  struct Case {
    const char* name;
    TaggedSourceKind kind;
    SourceFacts facts;
  };
  for (const Case& c : {Case{"a.mp3",
                             TaggedSourceKind::Mp3WithCover,
                             {.tagsOnAudioStream = false, .coverStreams = {1}}},
                        Case{"a.flac",
                             TaggedSourceKind::FlacWithCover,
                             {.tagsOnAudioStream = false, .coverStreams = {1}}},
                        Case{"a.ogg",
                             TaggedSourceKind::OggVorbis,
                             {.tagsOnAudioStream = true, .coverStreams = {}}}}) {
    std::string path = folder.file(c.name);
    ASSERT_TRUE(testing_support::generateTaggedSource(path, c.kind)) << c.name;
    // Compares whole SourceFacts values, so a cover too many or a wrong stream number fails as
    // well as a wrong tag flag.
    EXPECT_EQ(sourceFactsFromMediaInfo(probeMediaInfo(encoderProgram(), path)), c.facts) << c.name;
  }

  // A film's picture is no cover, and its tags are the file's.
  std::string video = folder.file("clip.mp4");
  ASSERT_TRUE(testing_support::generateFilmWithSound(video));
  // A default SourceFacts means no covers and no tags to take from a stream.
  EXPECT_EQ(sourceFactsFromMediaInfo(probeMediaInfo(encoderProgram(), video)), SourceFacts{});

  // A plain tone: no tags anywhere.
  std::string tone = folder.file("tone.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 1.0));
  EXPECT_EQ(sourceFactsFromMediaInfo(probeMediaInfo(encoderProgram(), tone)), SourceFacts{});
}

TEST(SourceFacts, CoversArePngOrJpegPicturesOnlyAndTagsOnStreamOnlyWithoutFileTags) {
  constexpr const char* kTwoCoversAndAGif =
      "Input #0, mp3, from 'x.mp3':\n"
      "  Metadata:\n"
      "    title           : T\n"
      "  Duration: 00:00:01.00, start: 0.025056, bitrate: 130 kb/s\n"
      "  Stream #0:0: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n"
      "    Metadata:\n"
      "      encoder         : LAME3.100\n"
      "  Stream #0:1: Video: png, rgb24(pc), 16x16, 90k tbr, 90k tbn (attached pic)\n"
      "    Metadata:\n"
      "      comment         : Cover (front)\n"
      "  Stream #0:2: Video: gif, bgra, 16x16, 90k tbr, 90k tbn (attached pic)\n"
      "  Stream #0:12[0x3](eng): Video: mjpeg (Baseline), yuvj420p(pc), 600x600, 90k tbn "
      "(default) (attached pic)\r\n"
      "At least one output file must be specified\n";
  // Stream 2 is an attached picture too, but its codec word is gif. Stream 12 needs both digits
  // read, "mjpeg" cut off at the space before "(Baseline)", and its language and carriage return
  // passed over. The first audio stream has a Metadata block of its own, yet the file's block wins
  // and the flag stays false.
  EXPECT_EQ(sourceFactsFromMediaInfo(kTwoCoversAndAGif),
            (SourceFacts{.tagsOnAudioStream = false, .coverStreams = {1, 12}}));

  // Tags on the second audio stream only, or on a picture, are not the first audio stream's.
  constexpr const char* kTagsElsewhere =
      "Input #0, matroska,webm, from 'x.mkv':\n"
      "  Duration: 00:00:01.00, start: 0.000000, bitrate: 47 kb/s\n"
      "  Stream #0:0: Video: png, rgb24, 16x16 (attached pic)\n"
      "    Metadata:\n"
      "      filename        : cover.png\n"
      "  Stream #0:1: Audio: vorbis, 44100 Hz, stereo, fltp\n"
      "  Stream #0:2: Audio: vorbis, 44100 Hz, stereo, fltp\n"
      "    Metadata:\n"
      "      title           : second\n";
  // Stream 0's block comes before any audio stream, stream 1 has none and stream 2 is not the
  // first audio stream, so no tags count; the png is still a cover.
  EXPECT_EQ(sourceFactsFromMediaInfo(kTagsElsewhere),
            (SourceFacts{.tagsOnAudioStream = false, .coverStreams = {0}}));

  // Empty text never enters the line loop, and an error message has no line the parser knows; both
  // must give the defaults.
  EXPECT_EQ(sourceFactsFromMediaInfo(""), SourceFacts{});
  EXPECT_EQ(sourceFactsFromMediaInfo("x.txt: Invalid data found when processing input\n"),
            SourceFacts{});
}

}  // namespace
}  // namespace core
