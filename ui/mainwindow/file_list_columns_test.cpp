/*
 * Holds the column table to one sample row: for each column it compares the cell's text, the value
 * sorted by and the tooltip. A second test clears the row's output path and expects the output
 * columns to fall back to nothing, or to the input path for the tip.
 */
#include "ui/mainwindow/file_list_columns.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

FileListRow convertedRow() {
  FileListRow row;
  row.inputPath = "/music/live set.wav";
  row.outputPath = "/out/live set.MP3";
  row.durationSeconds = 180;
  row.durationText = " 00:03:00";
  row.statusText = "Finished";
  // 1048576 is 1024 * 1024 and 2048 is 2 * 1024, so the size cells read exactly "1.00Mb" and
  // "2.00Kb" with no rounding involved.
  row.inputBytes = 1048576;
  row.outputBytes = 2048;
  return row;
}

TEST(FileListColumns, EachColumnShowsItsPartOfTheRow) {
  const FileListRow row = convertedRow();
  struct Case {
    FileListColumn column;
    const char* cell;
    SortValue sortValue;
    const char* tipText;
  } cases[] = {
      {kFileNameColumn, "live set.wav", std::string("live set.wav"), "/music/live set.wav"},
      {kTimeLengthColumn, " 00:03:00", 180.0, "/music/live set.wav"},
      {kProgressColumn, "Finished", std::string("Finished"), "/music/live set.wav"},
      {kInputSizeColumn, "1.00Mb", std::uint64_t{1048576}, "/music/live set.wav"},
      {kOutputColumn, "live set.MP3", std::string("live set.MP3"), "/out/live set.MP3"},
      {kOutputSizeColumn, "2.00Kb", std::uint64_t{2048}, "/music/live set.wav"},
  };
  // If the column count changes without a matching case here, the build stops.
  static_assert(std::size(cases) == kFileListColumnCount);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const FileListColumnDescription* described = fileListColumn(c.column);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->cellText(row), c.cell);
    EXPECT_EQ(described->sortValue(row), c.sortValue);
    EXPECT_EQ(described->tipText(row), c.tipText);
  }
  EXPECT_EQ(fileListColumn(kFileListColumnCount), nullptr);
  EXPECT_EQ(fileListColumn(-1), nullptr);
}

TEST(FileListColumns, ARowWithoutItsOutputShowsAndSortsNoOutput) {
  FileListRow row = convertedRow();
  row.outputPath.clear();  // a size measured before the output was removed stays behind
  EXPECT_EQ(fileListColumn(kOutputColumn)->cellText(row), "");
  EXPECT_EQ(fileListColumn(kOutputColumn)->tipText(row), "/music/live set.wav");
  EXPECT_EQ(fileListColumn(kOutputColumn)->sortValue(row), SortValue());
  // outputBytes is still 2048 here, so an empty sort value shows that the column depends on the
  // output path and not on the size alone.
  EXPECT_EQ(fileListColumn(kOutputSizeColumn)->sortValue(row), SortValue());
}

}  // namespace
}  // namespace ui
