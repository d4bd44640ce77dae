/*
 * Checks how the file list orders rows, in three layers: comparing two texts, choosing the order
 * after a title click, and sorting whole rows. The row cases build their values with sortText and
 * sortNumber, sort them through sortsBefore, and compare the added order that comes out. Each list
 * is sorted in both directions, since descending is not simply ascending reversed: ties and rows
 * without a value keep their places.
 */
#include "ui/mainwindow/list_sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ui {
namespace {

TEST(CompareNaturally, NumbersByValueLettersWithoutCase) {
  // The results are matched exactly, so compareNaturally has to return -1, 0 or 1 here, not just
  // any number of the right sign. The long run of digits is beyond a signed 64-bit integer.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"tone 2.wav", "tone 10.wav", -1},
      {"Tone 2", "tone 2", 0},
      {"a", "B", -1},
      {"track 007", "track 7", 0},
      {"track 08", "track 7", 1},
      {"x", "x1", -1},
      {"99 problems", "100 ways", -1},
      {"", "", 0},
      {"12345678901234567890", "9", 1},
      {"45.50%", "100.00%", -1},
      {"文件2", "文件10", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compareNaturally(c.a, c.b), c.expected) << c.a << " | " << c.b;
    // Swapping the sides must flip the sign; a comparison that fails this would give std::sort an
    // inconsistent order.
    EXPECT_EQ(compareNaturally(c.b, c.a), -c.expected) << c.b << " | " << c.a;
  }
}

TEST(SortOrderAfterClick, SameColumnTurnsTheDirectionRound) {
  EXPECT_EQ(sortOrderAfterClick(std::nullopt, 0), (SortOrder{0, true}));
  EXPECT_EQ(sortOrderAfterClick(SortOrder{0, true}, 0), (SortOrder{0, false}));
  EXPECT_EQ(sortOrderAfterClick(SortOrder{0, false}, 0), (SortOrder{0, true}));
  EXPECT_EQ(sortOrderAfterClick(SortOrder{0, false}, 3), (SortOrder{3, true}));
}

// The rows' added order after sorting rows that hold `values`, added in that order.
std::vector<std::uint64_t> sortedOrder(const std::vector<SortValue>& values, bool ascending) {
  std::vector<SortableRow> rows;
  // The size is read before the row goes in, so the rows are numbered 0, 1, 2 and so on.
  for (const SortValue& value : values) rows.push_back({value, rows.size()});
  // std::sort does not keep equal elements in order, so ties come out right only if sortsBefore
  // itself falls back on addedOrder.
  std::sort(rows.begin(), rows.end(), [&](const SortableRow& a, const SortableRow& b) {
    return sortsBefore(a, b, ascending);
  });
  std::vector<std::uint64_t> added;
  for (const SortableRow& row : rows) added.push_back(row.addedOrder);
  return added;
}

TEST(SortsBefore, EachKindInBothDirectionsWithUnknownValuesLast) {
  using Bytes = std::optional<std::uint64_t>;
  using Seconds = std::optional<double>;
  // The expected lists hold added positions. In "names", 0 and 3 are equal texts: ascending gives
  // 2, 1, 0, 3 and descending 0, 3, 1, 2, with 0 before 3 both times.
  struct Case {
    const char* what;
    std::vector<SortValue> values;
    std::vector<std::uint64_t> ascending, descending;
  } cases[] = {
      {"names",
       {sortText("b 10.wav"), sortText("B 9.wav"), sortText("a.wav"), sortText("b 10.wav")},
       {2, 1, 0, 3},
       {0, 3, 1, 2}},
      {"durations",
       {sortNumber(Seconds(200)), sortNumber(Seconds()), sortNumber(Seconds(30)),
        sortNumber(Seconds(30))},
       {2, 3, 0, 1},
       {0, 2, 3, 1}},
      {"statuses",
       {sortText("Finished"), sortText("ERROR"), sortText("45.10%"), sortText("Waiting")},
       {2, 1, 0, 3},
       {3, 0, 1, 2}},
      {"sizes",
       {sortNumber(Bytes(3000)), sortNumber(Bytes(1000)), sortNumber(Bytes(2000)),
        sortNumber(Bytes(2000))},
       {1, 2, 3, 0},
       {0, 2, 3, 1}},
      {"names not all there",
       {sortText("b 10.mp3"), sortText(""), sortText("a.mp3"), sortText("")},
       {2, 0, 1, 3},
       {0, 2, 1, 3}},
      {"sizes not all there",
       {sortNumber(Bytes(500)), sortNumber(Bytes()), sortNumber(Bytes(100)), sortNumber(Bytes())},
       {2, 0, 1, 3},
       {0, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sortedOrder(c.values, true), c.ascending);
    EXPECT_EQ(sortedOrder(c.values, false), c.descending);
  }
}

}  // namespace
}  // namespace ui
