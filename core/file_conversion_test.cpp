#include "core/file_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace core {
namespace {

using testing_support::TemporaryFolder;

const FormatPreset& mp3Preset() {
  return presetCatalogue().preset(findPresetByName(presetCatalogue(), "MP3 CD Quality(128 Kbps)"));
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

}  // namespace
}  // namespace core
