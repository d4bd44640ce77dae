/*
 * Checks the progress calculation by itself, then the tracker that feeds it, then the wording of
 * the time left and the filling in of numbered marks. The calculation runs through a table of file
 * lists with the expected count, percentage and estimate. The tracker test is one long story whose
 * steps build on each other, so moving or dropping an event changes the numbers expected after it.
 */
#include "core/batch_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace core {
namespace {

// These three helpers name the states a file can be in; an ended one has a reading of 0, which
// shows that it counts whole whatever its encoder last reported.
FileWork waiting(std::optional<double> duration) {
  return {duration, 0, false};
}
FileWork running(double duration, double reached) {
  return {duration, reached, false};
}
FileWork ended(std::optional<double> duration) {
  return {duration, 0, true};
}

// The expected values follow from weights: 300 s ended plus 50 of 100 s running is 350 of 400, or
// 87.5, shown as 87; 35 s spent on 350 leaves 5 s for the other 50. Files of zero length weigh one
// second each, so one ended of two gives 50 percent.
TEST(BatchProgress, WeighsFilesByDurationAndEstimatesFromTheRateSoFar) {
  struct Case {
    const char* what;
    std::vector<FileWork> files;
    double elapsed;
    int done;
    int percent;
    std::optional<double> left;
  } cases[] = {
      {"nothing to convert", {}, 0, 0, 0, std::nullopt},
      {"at the start there is no rate", {waiting(60), waiting(60)}, 0, 0, 0, std::nullopt},
      {"time passed but nothing converted yet",
       {running(60, 0), waiting(60)},
       3,
       0,
       0,
       std::nullopt},
      {"no time has passed", {running(60, 30), waiting(60)}, 0, 0, 25, std::nullopt},
      {"a running file counts by its share", {running(100, 25), waiting(300)}, 10, 0, 6, 150},
      {"an ended file counts whole", {ended(100), waiting(300)}, 20, 1, 25, 60},
      {"a failed file counts whole as well", {ended(300), running(100, 50)}, 35, 1, 87, 5},
      {"a long file weighs more than a short one", {ended(30), waiting(270)}, 6, 1, 10, 54},
      {"percent rounds down and stays below 100 while a file runs",
       {ended(100), running(100, 99.99)},
       10,
       1,
       99,
       0.0005},
      {"a reading past the duration counts as the whole file",
       {running(60, 75), waiting(60)},
       30,
       0,
       50,
       30},
      {"every file ended", {ended(10), ended(20)}, 30, 2, 100, 0},
      {"a file of no measurable length still counts", {ended(0), waiting(0)}, 1, 1, 50, 1},
      {"an unknown duration weighs the mean of the known ones",
       {ended(100), running(300, 100), waiting(std::nullopt)},
       60,
       1,
       33,
       120},
      {"no duration known at all: each file counts as one",
       {ended(std::nullopt), waiting(std::nullopt)},
       5,
       1,
       50,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BatchProgress progress = batchProgress(c.files, c.elapsed);
    EXPECT_EQ(progress.filesTotal, static_cast<int>(c.files.size()));
    EXPECT_EQ(progress.filesDone, c.done);
    EXPECT_EQ(progress.percent, c.percent);
    // Must stop the test on a mismatch, since the estimate is dereferenced just below.
    ASSERT_EQ(progress.secondsLeft.has_value(), c.left.has_value());
    if (c.left) {
      EXPECT_NEAR(*progress.secondsLeft, *c.left, 1e-6);
    }
  }
}

TEST(BatchProgressTracker, FollowsRowsFromTheirEvents) {
  BatchProgressTracker tracker;
  tracker.plan(0, 100);
  tracker.plan(2, 100);
  tracker.plan(3, 200);
  tracker.plan(5, std::nullopt);
  // The same row planned again gains its duration and adds no file, so the total below is 4 and
  // not 5.
  tracker.plan(5, 100);
  EXPECT_EQ(tracker.progress(0).filesTotal, 4);
  EXPECT_FALSE(tracker.firstRunningRow());

  // Two at once: rows 0 and 2 start; the user checked row 4 meanwhile and unchecked row 3.
  tracker.passedRowsBefore(0);
  tracker.rowStarted(0, 100);
  // Row 0 lies before row 2 but has started, so it stays.
  tracker.passedRowsBefore(2);
  tracker.rowStarted(2, 100);
  EXPECT_EQ(tracker.firstRunningRow(), 0);
  tracker.rowReached(0, 50);
  tracker.rowReached(0, 0);  // a chunk that began inside a progress line
  tracker.rowConverted(0);
  EXPECT_EQ(tracker.firstRunningRow(), 2);
  // Only row 3 goes: rows 0 and 2 have started, and row 5 lies further down.
  tracker.passedRowsBefore(4);
  // Row 4 was never planned, so starting it adds it and brings the total back to 4.
  tracker.rowStarted(4, 100);
  tracker.rowReached(2, 50);
  tracker.rowReached(4, 25);

  BatchProgress progress = tracker.progress(10);
  EXPECT_EQ(progress.filesTotal, 4);  // 0, 2, 4 and 5; row 3 was passed over
  EXPECT_EQ(progress.filesDone, 1);
  EXPECT_EQ(progress.percent, 43);  // (100 + 50 + 25) of 400
  ASSERT_TRUE(progress.secondsLeft);
  // Weight left over weight done, times the ten seconds: 400 less 175 is 225, about 12.9 s.
  EXPECT_NEAR(*progress.secondsLeft, 10.0 * 225 / 175, 1e-9);

  tracker.rowFailed(2);
  tracker.rowConverted(4);
  // Starting without a duration keeps the 100 s from the second planning.
  tracker.rowStarted(5, std::nullopt);
  tracker.rowConverted(5);
  progress = tracker.progress(20);
  EXPECT_EQ(progress.filesDone, 4);
  EXPECT_EQ(progress.filesFailed, 1);
  EXPECT_EQ(progress.percent, 100);
  EXPECT_FALSE(tracker.firstRunningRow());

  // Leaves an empty tracker, so the counts of 1 below come from row 7 alone.
  tracker.clear();
  EXPECT_EQ(tracker.progress(0).filesTotal, 0);
  // A row that fails before its encoder starts (no preset) still counts as done.
  tracker.rowFailed(7);
  EXPECT_EQ(tracker.progress(1).filesDone, 1);
  EXPECT_EQ(tracker.progress(1).filesFailed, 1);
}

// The pairs sit on either side of each change of unit. 3540 s is exactly 59 minutes, while one
// second more rounds up to 60 and turns into an hour; 7322 s is just over 122 minutes, so it is
// said as 123, or 2 hours 3 minutes.
TEST(TimeLeft, RoundsUpToTheUnitItIsSaidIn) {
  struct Case {
    double seconds;
    const char* english;
  } cases[] = {
      {0, "5 s left"},          {0.2, "5 s left"},        {5, "5 s left"},
      {5.1, "10 s left"},       {54.9, "55 s left"},      {55.5, "1 min left"},
      {60, "1 min left"},       {60.5, "2 min left"},     {239, "4 min left"},
      {3540, "59 min left"},    {3541, "1 h 0 min left"}, {3600, "1 h 0 min left"},
      {3601, "1 h 1 min left"}, {7322, "2 h 3 min left"}, {-4, "5 s left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeLeftText(c.seconds, kEnglishTimeLeftTexts), c.english) << c.seconds;
  }
  // The unit and numbers are chosen apart from the language, so another set of texts gets the same
  // 2 and 3.
  TimeLeftTexts chinese{"剩余 %1 秒", "剩余 %1 分钟", "剩余 %1 小时 %2 分钟"};
  EXPECT_EQ(timeLeftText(7322, chinese), "剩余 2 小时 3 分钟");
}

TEST(WithNumbers, ReplacesOnlyTheTwoMarks) {
  EXPECT_EQ(withNumbers("%1 files converted, %2 failed", 40, 2), "40 files converted, 2 failed");
  EXPECT_EQ(withNumbers("%2 before %1", 1, 2), "2 before 1");
  // Two values are always passed on, so "%3" has none and stays, as do percent signs with no digit
  // after them, including one at the very end.
  EXPECT_EQ(withNumbers("100% and %3 and %", 7), "100% and %3 and %");
}

TEST(WithValues, ReplacesEachMarkThatHasAValue) {
  const std::string values[] = {"24", "1", "0", "1 min 12 s"};
  EXPECT_EQ(withValues("%1 converted, %2 failed, %3 skipped in %4", values),
            "24 converted, 1 failed, 0 skipped in 1 min 12 s");
  EXPECT_EQ(withValues("%4, %1%", values), "1 min 12 s, 24%");
  // With four values "%5" has nothing to take and "%0" is no mark; in "%%1" the first sign is
  // copied and the second begins the mark, giving "%24".
  EXPECT_EQ(withValues("%5 %0 %%1", values), "%5 %0 %24");
}

}  // namespace
}  // namespace core
