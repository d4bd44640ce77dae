#include "core/progress_monitor.h"

#include <gtest/gtest.h>

#include <string>

#include "core/output_reservation.h"
#include "in_memory_batch_view.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::InMemoryBatchView;

class ProgressMonitorTest : public ::testing::Test {
 protected:
  ProgressMonitorTest() {
    view_.addRow("/in/a.wav", " 00:03:25");
    // The size shown is the partial file's, which the encoder writes until it has finished.
    std::string output = folder_.file("a.MP3");
    folder_.write(partialPathFor(output).substr(folder_.path().size() + 1),
                  std::string(627046, 'x'));
    view_.setCellText(0, kOutputColumn, output);
    session_.converting = 1;
    session_.currentRow = 1;
  }

  // One tick with `chunk` as the latest output.
  void tick(const std::string& chunk) {
    session_.replaceLatestOutput(chunk);
    updateProgress(session_, view_);
  }

  testing_support::TemporaryFolder folder_;
  ConversionSession session_;
  InMemoryBatchView view_;
};

constexpr const char* kProgressLine = "size=     612kB time=00:00:39.17 bitrate= 128.0kbits/s";

TEST_F(ProgressMonitorTest, WritesPercentageAndOutputSize) {
  tick(kProgressLine);
  EXPECT_EQ(view_.cell(0, kProgressColumn), "19.11%");
  EXPECT_EQ(view_.cell(0, kFileSizeColumn), "612.35Kb");
  EXPECT_EQ(session_.latestOutput(), "");
}

TEST_F(ProgressMonitorTest, ChunkWithoutProgressBlanksStatusButRefreshesSize) {
  view_.setCellText(0, kProgressColumn, "10.00%");
  tick("size=     612kB time=00:00:39.17");
  EXPECT_EQ(view_.cell(0, kProgressColumn), "");
  EXPECT_EQ(view_.cell(0, kFileSizeColumn), "612.35Kb");
}

TEST_F(ProgressMonitorTest, SeesOnlyTheLastChunkBetweenTwoTicks) {
  session_.replaceLatestOutput("size= 1kB time=00:00:20.50 bitrate= 128.0kbits/s");
  tick("size= 2kB time=00:00:41.00 bitrate= 128.0kbits/s");
  EXPECT_EQ(view_.cell(0, kProgressColumn), "20.00%");
}

TEST_F(ProgressMonitorTest, WritesNothingWhenThereIsNothingToShow) {
  struct Case {
    const char* name;
    int converting;
    int currentRow;
    const char* chunk;
    const char* leftOver;  // latestOutput after the tick
  } cases[] = {
      {"white space only", 1, 1, " \r\n\t", ""},
      {"no row taken up yet", 1, 0, kProgressLine, ""},
      {"idle", 0, 1, "  time=00:00:01.00 bitrate= \r", "time=00:00:01.00 bitrate="},
  };
  for (const Case& c : cases) {
    session_.converting = c.converting;
    session_.currentRow = c.currentRow;
    tick(c.chunk);
    EXPECT_EQ(view_.cell(0, kProgressColumn), "Ready") << c.name;
    EXPECT_EQ(view_.cell(0, kFileSizeColumn), "") << c.name;
    EXPECT_EQ(session_.latestOutput(), c.leftOver) << c.name;
  }
}

TEST_F(ProgressMonitorTest, NoPercentageWithoutADuration) {
  for (const char* duration : {" N/A, start: 0", "", "Unknown format", "Cannot read"}) {
    view_.setCellText(0, kTimeLengthColumn, duration);
    view_.setCellText(0, kProgressColumn, "x");
    tick(kProgressLine);
    EXPECT_EQ(view_.cell(0, kProgressColumn), "") << duration;
  }
}

TEST_F(ProgressMonitorTest, NoSizeBeforeTheOutputFileExists) {
  view_.setCellText(0, kOutputColumn, folder_.file("not yet.MP3"));
  tick(kProgressLine);
  EXPECT_EQ(view_.cell(0, kProgressColumn), "19.11%");
  EXPECT_EQ(view_.cell(0, kFileSizeColumn), "");
}

}  // namespace
}  // namespace core
