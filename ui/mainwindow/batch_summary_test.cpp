#include "ui/mainwindow/batch_summary.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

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
  EXPECT_EQ(batchTitle(progress(3, 0, 40, 12, 239), kEnglish),
            "Tarnvox Audio Converter - 3/40 - 12% - 4 min left");
  EXPECT_EQ(batchTitle(progress(1, 1, 900, 0, 3 * 3600 + 61), kEnglish),
            "Tarnvox Audio Converter - 1/900 - 0% - 3 h 2 min left");
}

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
    EXPECT_EQ(batchEndNotice(progress(c.done, c.failed, c.done, 100, 0), kEnglish), c.notice);
  }
}

}  // namespace
}  // namespace ui
