/*
 * Checks the exact wording of the title, the end notice and the status line by comparing whole
 * strings for fixed numbers. The texts are built here, in English and for one case in Chinese, so
 * no language file is read. batchTookText has no test of its own: its rounding and its choice of
 * units are covered through the durations given to batchEndSummary.
 */
#include "ui/mainwindow/batch_summary.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// Filled by position, so the order must follow the fields of BatchTexts. The failed part brings
// its own comma, as batchEndNotice appends it directly.
const appfiles::BatchTexts kEnglish{"Files at Once",      "One per Core",     "%1 s left",
                                    "%1 min left",        "%1 h %2 min left", "1 file converted",
                                    "%1 files converted", ", %1 failed"};

core::BatchProgress progress(int done, int failed, int total, int percent,
                             std::optional<double> left) {
  return {done, failed, total, percent, left};
}

TEST(BatchSummary, TitleWhileTheBatchRuns) {
  EXPECT_EQ(batchTitle(progress(0, 0, 40, 0, std::nullopt), kEnglish),
            "Tarnvox Audio Converter - 0/40 - 0%");
  // The time left is rounded up: 239 s is just under 4 min and reads as 4.
  EXPECT_EQ(batchTitle(progress(3, 0, 40, 12, 239), kEnglish),
            "Tarnvox Audio Converter - 3/40 - 12% - 4 min left");
  // 61 s past the third hour reads as 2 min, again rounded up, while the time a batch took drops
  // the started minute.
  EXPECT_EQ(batchTitle(progress(1, 1, 900, 0, 3 * 3600 + 61), kEnglish),
            "Tarnvox Audio Converter - 1/900 - 0% - 3 h 2 min left");
}

// The singular goes by the converted files, not by those done: 2 done with 1 failed leaves 1. Zero
// takes the plural.
TEST(BatchSummary, NoticeAtTheEnd) {
  struct Case {
    int done;
    int failed;
    const char* notice;
  } cases[] = {
      {42, 2, "40 files converted, 2 failed"}, {1, 0, "1 file converted"},
      {2, 1, "1 file converted, 1 failed"},    {3, 3, "0 files converted, 3 failed"},
      {12, 0, "12 files converted"},
  };
  for (const Case& c : cases) {
    // The done count is passed as the total too, as for a batch that ran to its end. The notice
    // uses neither the total, the percentage nor the time left.
    EXPECT_EQ(batchEndNotice(progress(c.done, c.failed, c.done, 100, 0), kEnglish), c.notice);
  }
}

const appfiles::StatusLineTexts kEnglishLine{"%1 converted, %2 failed, %3 skipped in %4",
                                             "Stopped: %1",
                                             "%1 s",
                                             "%1 min %2 s",
                                             "%1 h %2 min",
                                             "%1, %2 ended early"};

// The counts stand in the order converted, failed, unreadable, output existed, stopped part-way,
// ended early. Cases with five numbers leave the last at its default and expect no early part. The
// durations try the limits of the units: 72.4 s rounds down to 1 min 12 s, 9.6 s up to 10 s, and
// 59.5 s crosses into the minutes.
TEST(BatchSummary, StatusLineAtTheEnd) {
  struct Case {
    core::BatchCounts counts;
    double seconds;
    bool stopped;
    const char* line;
  } cases[] = {
      {{24, 1, 0, 0, 0}, 72.4, false, "24 converted, 1 failed, 0 skipped in 1 min 12 s"},
      // Unreadable rows show ERROR, so they count as failed; rows whose output existed as skipped.
      {{2, 1, 2, 3, 0}, 9.6, false, "2 converted, 3 failed, 3 skipped in 10 s"},
      {{3, 0, 0, 0, 1}, 0.2, true, "Stopped: 3 converted, 0 failed, 1 skipped in 0 s"},
      // A short source converts, and is counted so, with a warning.
      {{4, 0, 0, 0, 0, 1}, 5, false, "4 converted, 0 failed, 0 skipped in 5 s, 1 ended early"},
      {{4, 1, 0, 0, 1, 2},
       5,
       true,
       "Stopped: 4 converted, 1 failed, 1 skipped in 5 s, 2 ended early"},
      {{0, 0, 0, 0, 0}, 59.5, false, "0 converted, 0 failed, 0 skipped in 1 min 0 s"},
      {{900, 0, 0, 0, 0},
       3 * 3600 + 125.0,
       false,
       "900 converted, 0 failed, 0 skipped in 3 h 2 min"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(batchEndSummary(c.counts, c.seconds, c.stopped, kEnglishLine), c.line);
  }
  const appfiles::StatusLineTexts chinese{"已转换 %1 个，失败 %2 个，跳过 %3 个，用时 %4",
                                          "已停止：%1",
                                          "%1 秒",
                                          "%1 分 %2 秒",
                                          "%1 小时 %2 分",
                                          "%1，其中 %2 个源文件提前结束"};
  // The one stopped row is the 1 skipped, and 61 s splits into 1 min 1 s. The stopped text must
  // wrap the whole line in this language too.
  EXPECT_EQ(batchEndSummary({5, 1, 0, 0, 1}, 61, true, chinese),
            "已停止：已转换 5 个，失败 1 个，跳过 1 个，用时 1 分 1 秒");
}

}  // namespace
}  // namespace ui
