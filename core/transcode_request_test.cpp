/*
 * Checks the reader from both sides: commands built from the preset catalogue must be accepted,
 * one written-out command must yield the expected fields, and a table of others must be refused.
 * The first test goes through conversionArguments and withLoudnessFilters instead of fixed words,
 * so an option they emit that the reader does not know makes it fail. The result is a variant, and
 * which side it holds is settled before a field is read.
 */
#include "core/transcode_request.h"

#include <gtest/gtest.h>

#include "core/encoder_command.h"
#include "core/loudness.h"
#include "core/preset_catalogue.h"
#include "core/source_facts.h"

namespace core {
namespace {

// The range constructor builds one std::string from each literal, so the tests can write a command
// as plain words.
std::vector<std::string> words(std::initializer_list<const char*> list) {
  return std::vector<std::string>(list.begin(), list.end());
}

TEST(TranscodeRequest, TakesEveryAudioPresetWithItsTagsAndCovers) {
  SourceFacts tagged;
  tagged.tagsOnAudioStream = true;
  // Stream 1 is listed as a cover, so the tagged facts differ from the default ones in both tags
  // and covers.
  tagged.coverStreams = {1};
  const AddedCover comment{AddedCover::Kind::MetadataFile, "/tmp/cover.txt"};
  const AddedCover picture{AddedCover::Kind::PictureFile, "/tmp/cover.png", PictureType::Png};
  for (const FormatPreset& preset : presetCatalogue()) {
    if (preset.kind != PresetKind::Audio) continue;
    // The covers a run adds: a picture comment for Ogg and Opus, a picture for the others.
    const AddedCover added = preset.keeps == KeptMetadata::TagsAndCoverComment ? comment : picture;
    for (const AddedCover& cover : {AddedCover{}, added}) {
      // Two covers, two sets of facts and two values of measure make eight commands for each audio
      // preset.
      for (const SourceFacts& facts : {SourceFacts{}, tagged}) {
        std::vector<std::string> arguments =
            conversionArguments("ffmpeg", preset, "/in/a b.flac", "/out/.a b.mp3", facts, cover);
        for (bool measure : {false, true}) {
          auto request = readTranscodeRequest(withLoudnessFilters(arguments, "", measure));
          const std::string* refusal = std::get_if<std::string>(&request);
          // The streamed text is evaluated only when the check fails, which is when refusal is not
          // null, so the dereference never meets a null pointer.
          EXPECT_EQ(refusal, nullptr) << preset.displayName << ": " << *refusal;
          // std::get would throw on a refused request and end the whole test; skipping lets the
          // remaining combinations still be reported.
          if (refusal) continue;
          const TranscodeRequest& read = std::get<TranscodeRequest>(request);
          // The blank in the name must survive: the path is one element of the vector and is not
          // split again.
          EXPECT_EQ(read.inputPath, "/in/a b.flac");
          EXPECT_EQ(read.outputPath, "/out/.a b.mp3");
          EXPECT_FALSE(read.muxer.empty());
        }
      }
    }
  }
}

TEST(TranscodeRequest, ReadsWhatAPresetAsks) {
  // -f appears twice on purpose. The first stands just before an -i and names the reader of
  // tags.txt, the second names the muxer, and neither counts as a repeat of the other. -map and
  // -map_metadata are given twice because they are the options allowed to repeat.
  auto request = readTranscodeRequest(words({"ffmpeg",
                                             "-y",
                                             "-i",
                                             "in.wav",
                                             "-f",
                                             "ffmetadata",
                                             "-i",
                                             "tags.txt",
                                             "-map",
                                             "0:a:0",
                                             "-ar",
                                             "44100",
                                             "-ac",
                                             "2",
                                             "-acodec",
                                             "libmp3lame",
                                             "-q:a",
                                             "2",
                                             "-b:a",
                                             "128k",
                                             "-id3v2_version",
                                             "3",
                                             "-map",
                                             "0:2",
                                             "-c:v",
                                             "copy",
                                             "-disposition:v",
                                             "attached_pic",
                                             "-map_metadata",
                                             "0",
                                             "-map_metadata",
                                             "1",
                                             "-f",
                                             "mp3",
                                             "out.mp3"}));
  ASSERT_TRUE(std::holds_alternative<TranscodeRequest>(request)) << std::get<std::string>(request);
  const TranscodeRequest& read = std::get<TranscodeRequest>(request);
  EXPECT_EQ(read.inputPath, "in.wav");
  // ASSERT stops the test here if there is no second input, since the next line dereferences the
  // optional.
  ASSERT_TRUE(read.added);
  EXPECT_EQ(read.added->reader, "ffmetadata");
  EXPECT_EQ(read.audio, TranscodeRequest::AudioSource::FirstAudio);
  // Comparing an optional with a plain value is false when it is empty, so this covers both
  // presence and value.
  EXPECT_EQ(read.sampleRate, 44100);
  EXPECT_EQ(read.channels, 2);
  EXPECT_EQ(read.audioEncoder, "libmp3lame");
  EXPECT_EQ(read.quality, 2.0);
  // Just "0:2" lands here, as 2; "0:a:0" sets the audio source instead.
  EXPECT_EQ(read.copiedStreams, std::vector<int>{2});
  EXPECT_TRUE(read.attachedPicture);
  EXPECT_EQ(read.tagSources.size(), 2u);
  EXPECT_EQ(read.muxer, "mp3");
  // The bit rate is kept as the text "128k" under the name "b". The quality is absent from this
  // list because it has its own field.
  EXPECT_EQ(read.encoderOptions, (std::vector<std::pair<std::string, std::string>>{{"b", "128k"}}));
  EXPECT_EQ(read.muxerOptions,
            (std::vector<std::pair<std::string, std::string>>{{"id3v2_version", "3"}}));
}

// What the encoder program alone does: video rows, pictures out, loudness measured to nothing.
TEST(TranscodeRequest, RefusesWhatItWasNotMadeFor) {
  // Only the fact of a refusal is checked, not its wording, so each row should break one rule on
  // purpose. For example, -ss is an unknown output option, -v stands before the first input, b.wav
  // has no reader named before it, and "fast" is not a number.
  const std::vector<std::vector<std::string>> refused = {
      words({"ffmpeg", "-y", "-i", "in.mp4", "-ss", "0.00", "-vcodec", "libx264", "-f", "mp4",
             "out.mp4"}),
      words({"ffmpeg", "-y", "-v", "error", "-i", "in.flac", "-map", "0:1", "-c", "copy",
             "-frames:v", "1", "-f", "image2pipe", "pic"}),
      words({"ffmpeg", "-i", "in.flac", "-vn", "-af", "loudnorm", "-f", "null", "-"}),
      words({"ffmpeg", "-y", "-i", "in.wav", "-ar", "44100", "-f", "mp3", "out.mp3"}),  // no -vn
      words({"ffmpeg", "-y", "-i", "in.wav", "-vn", "out.mp3"}),                        // no -f
      words({"ffmpeg", "-y", "-i", "a.wav", "-i", "b.wav", "-vn", "-f", "mp3", "out.mp3"}),
      words({"ffmpeg", "-y", "-i", "in.wav", "-vn", "-ar", "fast", "-f", "mp3", "out.mp3"}),
      words({"ffmpeg", "-y", "-i", "in.wav", "-map", "0:a:0", "-map", "0:1", "-f", "mp3",
             "out.mp3"}),  // a picture not copied as one
      words({"ffmpeg", "-y", "-i", "in.wav", "-vn", "-f", "mp3", "-f", "ogg", "out.mp3"}),
      words({"ffmpeg"}),
  };
  for (const auto& arguments : refused) {
    // back() needs at least one word, which even the shortest row, the program name alone,
    // provides.
    EXPECT_TRUE(std::holds_alternative<std::string>(readTranscodeRequest(arguments)))
        << arguments.size() << " words from " << arguments.back();
  }
}

}  // namespace
}  // namespace core
