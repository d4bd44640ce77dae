#include "core/file_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/encoder_capabilities.h"
#include "core/encoder_command.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::TemporaryFolder;

const FormatPreset& mp3Preset() {
  return presetCatalogue().preset(*findPresetNumber(presetCatalogue(), "MP3 CD Quality(128 Kbps)"));
}

struct RunCase {
  const char* behaviour;  // for the stand-in encoder
  bool stop;
  FileConversionEnd end;
  const char* reason;
};

class FileConversionTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(FileConversionTest, EndsAsTheEncoderDoesAndKeepsOnlyAFinishedOutput) {
  const RunCase& run = GetParam();
  TemporaryFolder folder;
  std::string input = folder.write("in.fake", run.behaviour);
  std::string output = folder.file("in.MP3");
  std::uint32_t processId = 0;
  std::string seen;
  FileConversionResult result =
      convertFile(testing_support::fakeEncoder(), mp3Preset(), input, output,
                  {.started = [&](std::uint32_t id) { processId = id; },
                   .output = [&](std::string_view chunk) { seen.append(chunk); },
                   .stopRequested = [&] { return run.stop; }});

  EXPECT_EQ(result.end, run.end);
  EXPECT_EQ(result.failureReason, run.reason);
  EXPECT_NE(processId, 0u);
  EXPECT_NE(seen.find("Duration:"), std::string::npos);
  bool converted = run.end == FileConversionEnd::Converted;
  EXPECT_EQ(std::filesystem::exists(output), converted);
  EXPECT_EQ(result.outputSize, converted ? 3000u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FileConversionTest,
    ::testing::Values(
        RunCase{"duration=2\nsteps=3\ninterval_ms=5\n", false, FileConversionEnd::Converted, ""},
        RunCase{"duration=2\nexit=1\nreason=Default encoder for format amr (codec amr_nb) is "
                "probably disabled\n",
                false, FileConversionEnd::Failed,
                "Default encoder for format amr (codec amr_nb) is probably disabled"},
        // A stop that came before the encoder's id was known still ends it.
        RunCase{"duration=2\nsteps=1\nhang=1\n", true, FileConversionEnd::Stopped, ""}));

TEST(FileConversion, EncoderThatCannotStartFailsWithTheSystemsReason) {
  TemporaryFolder folder;
  std::uint32_t processId = 1;
  FileConversionResult result = convertFile(
      "/nonexistent/ffmpeg", mp3Preset(), folder.write("in.fake", "duration=2\n"),
      folder.file("in.MP3"),
      {.started = [&](std::uint32_t id) { processId = id; }, .output = {}, .stopRequested = {}});
  EXPECT_EQ(result.end, FileConversionEnd::Failed);
  EXPECT_EQ(result.failureReason, "/nonexistent/ffmpeg: No such file or directory");
  EXPECT_EQ(processId, 0u);
}

// The AMR row on an encoder program without an AMR-NB encoder: the program decodes, the frames are
// encoded here.
class OwnAmrNbEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (encoderHasCodec(encoderProgram(), kAmrNbCodec))
      GTEST_SKIP() << "this ffmpeg encodes AMR-NB itself";
    ASSERT_TRUE(testing_support::generateTone(input, 2.0));
  }
  // The names in the folder, apart from the input's.
  std::vector<std::string> leftBeside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      std::string name = entry.path().filename().string();
      if (name != "tone.wav") names.push_back(name);
    }
    return names;
  }
  static const FormatPreset& amrPreset() { return presetCatalogue().preset(4); }

  TemporaryFolder folder;
  std::string input = folder.file("tone.wav");
  std::string output = folder.file("tone.AMR");
};

TEST_F(OwnAmrNbEncoderTest, WritesAnAmrNbFileThatTheEncoderReadsBack) {
  ASSERT_EQ(amrPreset().displayName, "AMR High Quality");
  std::uint32_t processId = 0;
  std::string seen;
  FileConversionResult result =
      convertFile(encoderProgram(), amrPreset(), input, output,
                  {.started = [&](std::uint32_t id) { processId = id; },
                   .output = [&](std::string_view chunk) { seen.append(chunk); },
                   .stopRequested = [] { return false; }});
  ASSERT_EQ(result.end, FileConversionEnd::Converted) << result.failureReason << seen;
  EXPECT_NE(processId, 0u);
  EXPECT_NE(seen.find("time=00:00:02"), std::string::npos) << "the decoding run's progress";
  EXPECT_EQ(leftBeside(), std::vector<std::string>{"tone.AMR"});
  EXPECT_EQ(result.outputSize, std::filesystem::file_size(output));
  // 100 frames of 32 bytes after the header.
  EXPECT_EQ(result.outputSize, 6u + 100 * 32);

  testing_support::ProbedMedia media = testing_support::probeMedia(output);
  EXPECT_EQ(media.audioCodec, "amr_nb");
  EXPECT_EQ(media.sampleRate, 8000);
  EXPECT_EQ(media.channels, 1);
  // The reader estimates the duration from the bit rate.
  EXPECT_NEAR(media.durationSeconds, 2.0, 0.1);
  // The tone comes back as a tone, a little softer (a speech codec): neither silence nor the loud
  // noise that samples read in the wrong byte order would give.
  std::string levels = testing_support::commandOutput("ffmpeg -nostdin -hide_banner -i " +
                                                      testing_support::shellQuoted(output) +
                                                      " -af volumedetect -f null - 2>&1");
  std::size_t at = levels.find("mean_volume: ");
  ASSERT_NE(at, std::string::npos) << levels;
  double meanVolume = std::stod(levels.substr(at + 13));
  EXPECT_GT(meanVolume, -40.0) << levels;
  EXPECT_LT(meanVolume, -18.0) << levels;
}

TEST_F(OwnAmrNbEncoderTest, StoppedOrFailedRunsLeaveNothingBehind) {
  struct Case {
    const char* when;
    int stopAtQuestion;  // 0: never
    bool unreadableInput;
    FileConversionEnd end;
  };
  // The first question comes once the decoding run has started, the next ones before each frame.
  for (const Case& c : {Case{"while decoding", 1, false, FileConversionEnd::Stopped},
                        Case{"between frames", 5, false, FileConversionEnd::Stopped},
                        Case{"undecodable input", 0, true, FileConversionEnd::Failed}}) {
    int asked = 0;
    std::string source = c.unreadableInput ? folder.write("notes.txt", "just words\n") : input;
    FileConversionResult result =
        convertFile(encoderProgram(), amrPreset(), source, output,
                    {.started = {}, .output = {}, .stopRequested = [&] {
                       return c.stopAtQuestion > 0 && ++asked >= c.stopAtQuestion;
                     }});
    EXPECT_EQ(result.end, c.end) << c.when;
    if (c.stopAtQuestion > 1) {
      EXPECT_EQ(asked, c.stopAtQuestion) << c.when;
    }
    if (c.end == FileConversionEnd::Failed) {
      EXPECT_FALSE(result.failureReason.empty()) << c.when;
    }
    std::filesystem::remove(folder.file("notes.txt"));
    EXPECT_EQ(leftBeside(), std::vector<std::string>{}) << c.when;
  }
}

TEST(AmrNbSamplesPath, HiddenBesideTheOutput) {
  EXPECT_EQ(amrNbSamplesPathFor("/out/a b.AMR"), "/out/.a b.AMR.pcm");
  EXPECT_EQ(amrNbSamplesPathFor("a.AMR"), ".a.AMR.pcm");
}

}  // namespace
}  // namespace core
