// The built tarnvox-convert with --replaygain and --normalize, with the real ffmpeg: the tags read
// back with ffprobe and the levels measured again with ffmpeg's own ebur128.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "convert_program_fixture.h"
#include "core/loudness.h"
#include "program_run.h"
#include "test_support.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::ProgramRun;
using cli_testing::runProgram;
using testing_support::commandOutput;
using testing_support::shellQuoted;

using ConvertProgramLoudness = cli_testing::ConvertProgramFixture;

// A tone at `volume` (of the generator's level) made by ffmpeg; its path.
std::string makeSource(const std::string& path, double volume, const std::string& format = "") {
  fs::create_directories(fs::path(path).parent_path());
  std::string made = commandOutput(
      "ffmpeg -v error -y -f lavfi -i " +
      shellQuoted("sine=f=440:d=4,volume=" + std::to_string(volume)) + " -ac 2 " +
      (format.empty() ? "-ar 44100 -c:a pcm_s16le" : format) + " " + shellQuoted(path) + " 2>&1");
  EXPECT_EQ(made, "") << path;
  return path;
}

// ffmpeg's own measurement of a file.
core::LoudnessMeasurement measure(const std::string& path) {
  std::optional<core::LoudnessMeasurement> measured = core::loudnessFromOutput(
      commandOutput("ffmpeg -nostats -i " + shellQuoted(path) +
                    " -filter_complex ebur128=peak=sample -f null - 2>&1"));
  EXPECT_TRUE(measured) << path;
  return measured.value_or(core::LoudnessMeasurement{});
}

// The value of a tag, wherever the container keeps it (the file, or Ogg's stream); empty when
// missing.
std::string tagOf(const std::string& path, const std::string& tag) {
  std::string value =
      commandOutput("ffprobe -v error -show_entries format_tags=" + tag + ":stream_tags=" + tag +
                    " -of default=nw=1:nk=1 " + shellQuoted(path));
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value.substr(0, value.find('\n'));
}

// What the encoder made of the audio: codec, rate, channels, sample format and depth. (ffprobe
// adds the ReplayGain side data it reads from the tags after them.)
std::string audioOf(const std::string& path) {
  std::string line = commandOutput(
      "ffprobe -v error -select_streams a:0 -show_entries "
      "stream=codec_name,sample_rate,channels,sample_fmt,bits_per_raw_sample -of csv=p=0 " +
      shellQuoted(path));
  line = line.substr(0, line.find('\n'));
  if (line.ends_with(',')) line.pop_back();
  return line;
}

// The loudness a --verbose run printed for its file ("..., -27.8 LUFS, gain ..."); NaN when none.
double printedLufs(const std::string& output) {
  const std::size_t unit = output.find(" LUFS");
  const std::size_t start = output.rfind(", ", unit);
  if (unit == std::string::npos || start == std::string::npos) return NAN;
  return std::strtod(output.c_str() + start + 2, nullptr);
}

// "-4.71 dB" read back as a number; NaN when it does not read so.
double gainOf(const std::string& text) {
  if (!text.ends_with(" dB")) return NAN;
  return std::strtod(text.c_str(), nullptr);
}

TEST_F(ConvertProgramLoudness, TrackTagsMatchEbur128AndLeaveTheAudioAsItWas) {
  const std::string source = makeSource(folder_.file("quiet.wav"), 0.5);
  const core::LoudnessMeasurement expected = measure(source);
  struct Case {
    const char* preset;
    const char* extension;
    bool tagged;
  };
  for (const Case& c :
       {Case{"mp3", ".MP3", true}, Case{"flac", ".FLAC", true}, Case{"ogg", ".OGG", true},
        Case{"opus", ".OPUS", true}, Case{"aiff", ".AIFF", true}, Case{"m4a", ".M4A", false},
        Case{"wav", ".WAV", false}}) {
    const std::string plain = out(std::string("plain/quiet") + c.extension);
    const std::string tagged = out(std::string("tagged/quiet") + c.extension);
    ASSERT_EQ(runProgram({"-p", c.preset, "-o", out("plain"), source}).status, 0);
    ProgramRun run =
        runProgram({"-p", c.preset, "--replaygain", "--verbose", "-o", out("tagged"), source});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The row's line says what was measured; the worker measures at the source's rate, where
    // ebur128 resamples to 48 kHz first, so the figures agree within the tags' tolerance.
    EXPECT_NEAR(printedLufs(run.out), expected.integratedLufs, 0.5) << run.out;
    EXPECT_EQ(audioOf(tagged), audioOf(plain)) << c.preset;
    const std::string gain = tagOf(tagged, "REPLAYGAIN_TRACK_GAIN");
    if (!c.tagged) {
      EXPECT_EQ(gain, "") << c.preset;
      EXPECT_NE(run.out.find(std::string("ReplayGain tags left out: ") + (c.extension + 1)),
                std::string::npos)
          << run.out;
      continue;
    }
    EXPECT_NEAR(gainOf(gain), -18.0 - expected.integratedLufs, 0.5) << c.preset << ": " << gain;
    EXPECT_NEAR(std::strtod(tagOf(tagged, "REPLAYGAIN_TRACK_PEAK").c_str(), nullptr),
                expected.samplePeak, 0.01)
        << c.preset;
    EXPECT_EQ(tagOf(tagged, "REPLAYGAIN_ALBUM_GAIN"), "") << "a file given by itself";
    // Nothing of the work stays beside the output.
    EXPECT_EQ(testing_support::fileNamesIn(out("tagged")).size(), 1u) << c.preset;
    fs::remove(tagged);
  }
  // The ID3v2 frames MP3 players read.
  ASSERT_EQ(runProgram({"-p", "mp3", "--replaygain", "-o", out("id3"), source}).status, 0);
  EXPECT_NE(testing_support::fileContent(out("id3/quiet.MP3")).substr(0, 4096).find("TXXX"),
            std::string::npos);
}

TEST_F(ConvertProgramLoudness, FilesOfOneFolderGetTheirAlbumsGainAndKeepTheirCover) {
  const std::string loud = makeSource(folder_.file("album/1 loud.wav"), 0.9);
  const std::string soft = makeSource(folder_.file("album/2 soft.wav"), 0.1);
  // Ogg keeps the folder's art as a picture comment, which every stream copy must carry over.
  ASSERT_EQ(commandOutput("ffmpeg -v error -y -f lavfi -i color=c=red:s=24x16 -frames:v 1 "
                          "-f image2 -c:v mjpeg " +
                          shellQuoted(folder_.file("album/cover.jpg")) + " 2>&1"),
            "");
  ProgramRun run =
      runProgram({"-p", "ogg", "--replaygain", "-r", "-o", out(), folder_.file("album")});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const double loudGain = gainOf(tagOf(out("1 loud.OGG"), "REPLAYGAIN_TRACK_GAIN"));
  const double softGain = gainOf(tagOf(out("2 soft.OGG"), "REPLAYGAIN_TRACK_GAIN"));
  const std::string albumGain = tagOf(out("1 loud.OGG"), "REPLAYGAIN_ALBUM_GAIN");
  EXPECT_EQ(tagOf(out("2 soft.OGG"), "REPLAYGAIN_ALBUM_GAIN"), albumGain);
  EXPECT_GT(gainOf(albumGain), loudGain);
  EXPECT_LT(gainOf(albumGain), softGain);
  EXPECT_NEAR(std::strtod(tagOf(out("2 soft.OGG"), "REPLAYGAIN_ALBUM_PEAK").c_str(), nullptr),
              measure(loud).samplePeak, 0.01);
  // The track tags stay beside the album's, and so does the cover.
  EXPECT_NEAR(loudGain, -18.0 - measure(loud).integratedLufs, 0.5);
  for (const char* name : {"1 loud.OGG", "2 soft.OGG"}) {
    EXPECT_EQ(testing_support::probeMedia(out(name)).coverCodecs.size(), 1u) << name;
  }
  EXPECT_EQ(testing_support::fileNamesIn(out()).size(), 2u);

  // A file left unconverted leaves its album with track tags only, and the run says so.
  fs::create_directories(out("again"));
  std::ofstream(out("again/2 soft.OGG")) << "the user's own";
  run = runProgram({"-p", "ogg", "--replaygain", "--if-exists", "skip", "-r", "-o", out("again"),
                    folder_.file("album")});
  EXPECT_NE(run.out.find("no album tags, not every file of the folder converted"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(tagOf(out("again/1 loud.OGG"), "REPLAYGAIN_ALBUM_GAIN"), "");
  EXPECT_NE(tagOf(out("again/1 loud.OGG"), "REPLAYGAIN_TRACK_GAIN"), "");
}

TEST_F(ConvertProgramLoudness, NormalisedOutputsMeasureMinus16AtTheSourcesFormat) {
  struct Case {
    const char* preset;
    const char* extension;
    std::string sourceFormat;
  };
  for (const Case& c : {Case{"flac", ".FLAC", "-ar 48000 -c:a pcm_s24le"}, Case{"mp3", ".MP3", ""},
                        Case{"opus", ".OPUS", ""}}) {
    const std::string source = makeSource(folder_.file("soft.wav"), 0.2, c.sourceFormat);
    const std::string plain = out(std::string("plain/soft") + c.extension);
    const std::string normal = out(std::string("normal/soft") + c.extension);
    ASSERT_EQ(
        runProgram({"-p", c.preset, "--if-exists", "overwrite", "-o", out("plain"), source}).status,
        0);
    ProgramRun run = runProgram({"-p", c.preset, "--normalize", "--replaygain", "--if-exists",
                                 "overwrite", "-o", out("normal"), source});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(audioOf(normal), audioOf(plain)) << c.preset;
    EXPECT_NEAR(measure(normal).integratedLufs, core::kNormalizedLufs, 1.0) << c.preset;
    // The tags describe the output as normalised.
    EXPECT_NEAR(gainOf(tagOf(normal, "REPLAYGAIN_TRACK_GAIN")), -2.0, 1.0) << c.preset;
  }
}

TEST_F(ConvertProgramLoudness, SilenceIsConvertedAsItIs) {
  const std::string silent = makeSource(folder_.file("silent.wav"), 0.0);
  ProgramRun run = runProgram({"-p", "mp3", "--normalize", "--replaygain", "-o", out(), silent});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("not normalised: the source is silent"), std::string::npos) << run.out;
  EXPECT_EQ(tagOf(out("silent.MP3"), "REPLAYGAIN_TRACK_PEAK"), "0.000000");
}

}  // namespace
}  // namespace cli
