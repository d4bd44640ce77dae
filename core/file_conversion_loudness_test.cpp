// One file's conversion with ReplayGain and normalising, with the real ffmpeg.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/encoder_command.h"
#include "core/file_conversion.h"
#include "platform/paths.h"
#include "test_support.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using testing_support::fileNamesIn;
using testing_support::TemporaryFolder;

// Normalising and tagging take three runs of the encoder (the measuring pass, the conversion, the
// copy that adds the tags); a stop during any of them ends the row with nothing left behind, the
// hidden file the conversion writes before the copy included.
TEST(FileConversionLoudness, AStopInAnyRunLeavesNothingAndAFullRunOnlyTheOutput) {
  TemporaryFolder folder;
  const std::string tone = folder.file("tone.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 2.0));
  const FormatPreset& flac = *findPreset(presetCatalogue(), "FLAC Lossless");
  struct Case {
    const char* when;
    int stopAtQuestion;  // 0: never; the runs are asked once each as they start
    FileConversionEnd end;
  };
  for (const Case& c : {Case{"measuring", 1, FileConversionEnd::Stopped},
                        Case{"converting", 3, FileConversionEnd::Stopped},
                        Case{"tagging", 4, FileConversionEnd::Stopped},
                        Case{"not stopped", 0, FileConversionEnd::Converted}}) {
    const std::string out = platform::withTrailingSeparator(folder.file(c.when));
    fs::create_directory(out);
    OutputReservations reservations;
    int asked = 0;
    FileConversionResult result = convertFile(
        encoderProgram(), flac, tone, {reservations, out, ""},
        {.outputChosen = {},
         .started = {},
         .output = {},
         .stopRequested = [&] { return c.stopAtQuestion > 0 && ++asked >= c.stopAtQuestion; }},
        {}, {.writeReplayGain = true, .normalize = true});
    EXPECT_EQ(result.end, c.end) << c.when << ": " << result.failureReason;
    std::set<std::string> expected;
    if (c.end == FileConversionEnd::Converted) {
      expected.insert(platform::fileNameOf(result.outputPath));
      ASSERT_TRUE(result.loudness) << c.when;
      EXPECT_NEAR(result.loudness->integratedLufs, kNormalizedLufs, 1.0);
      EXPECT_EQ(result.note, "");
    }
    EXPECT_EQ(fileNamesIn(out), expected) << c.when;
  }
}

}  // namespace
}  // namespace core
