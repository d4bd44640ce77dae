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
    view_.addRow("/in/a.wav", 205.0);
    // The size shown is the partial file's, which the encoder writes until it has finished.
    folder_.write(partialPathFor(output_).substr(folder_.path().size() + 1),
                  std::string(627046, 'x'));
  }

  // One tick that finds `chunk` as row 0's latest output.
  void tick(const std::string& chunk, std::optional<double> durationSeconds = 205.0) {
    for (const BatchEvent& event : progressEvents({{0, durationSeconds, output_, chunk}}))
      view_.show(event);
  }

  testing_support::TemporaryFolder folder_;
  std::string output_ = folder_.file("a.MP3");
  InMemoryBatchView view_;
};

constexpr const char* kProgressLine = "size=     612kB time=00:00:39.17 bitrate= 128.0kbits/s";

TEST_F(ProgressMonitorTest, WritesPercentageAndOutputSize) {
  tick(kProgressLine);
  EXPECT_EQ(view_.rowAt(0).status, "19.11%");
  EXPECT_EQ(view_.rowAt(0).outputSize, "612.35Kb");
  // The seconds reached go with the percentage, for the batch's overall progress.
  const std::vector<BatchEvent> events = progressEvents({{0, 205.0, output_, kProgressLine}});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_DOUBLE_EQ(events[0].reachedSeconds.value_or(0), 39.17);
}

TEST_F(ProgressMonitorTest, ChunkWithoutProgressBlanksStatusButRefreshesSize) {
  view_.show(BatchEvent::progress(0, "10.00%", std::nullopt, std::nullopt));
  tick("size=     612kB time=00:00:39.17");
  EXPECT_EQ(view_.rowAt(0).status, "");
  EXPECT_EQ(view_.rowAt(0).outputSize, "612.35Kb");
}

TEST_F(ProgressMonitorTest, WhiteSpaceOnlyWritesNothing) {
  tick(" \r\n\t");
  EXPECT_EQ(view_.rowAt(0).status, InMemoryBatchView::kReadyText);
  EXPECT_EQ(view_.rowAt(0).outputSize, "");
}

TEST_F(ProgressMonitorTest, NoPercentageWithoutADuration) {
  // Without a length the row shows how far the encoder has come; a zero length shows nothing.
  for (auto [duration, status] : {std::pair{std::optional<double>(), "00:00:39"},
                                  std::pair{std::optional<double>(0.0), ""}}) {
    view_.show(BatchEvent::progress(0, "x", std::nullopt, std::nullopt));
    tick(kProgressLine, duration);
    EXPECT_EQ(view_.rowAt(0).status, status);
  }
}

TEST_F(ProgressMonitorTest, NoSizeBeforeTheOutputFileExists) {
  output_ = folder_.file("not yet.MP3");
  tick(kProgressLine);
  EXPECT_EQ(view_.rowAt(0).status, "19.11%");
  EXPECT_EQ(view_.rowAt(0).outputSize, "");
}

}  // namespace
}  // namespace core
