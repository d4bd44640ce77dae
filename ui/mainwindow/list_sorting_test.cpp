#include "ui/mainwindow/list_sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ui {
namespace {

TEST(CompareNaturally, NumbersByValueLettersWithoutCase) {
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
    EXPECT_EQ(compareNaturally(c.b, c.a), -c.expected) << c.b << " | " << c.a;
  }
}

TEST(SortOrderAfterClick, SameColumnTurnsTheDirectionRound) {
  EXPECT_EQ(sortOrderAfterClick(std::nullopt, SortKey::Name), (SortOrder{SortKey::Name, true}));
  EXPECT_EQ(sortOrderAfterClick(SortOrder{SortKey::Name, true}, SortKey::Name),
            (SortOrder{SortKey::Name, false}));
  EXPECT_EQ(sortOrderAfterClick(SortOrder{SortKey::Name, false}, SortKey::Name),
            (SortOrder{SortKey::Name, true}));
  EXPECT_EQ(sortOrderAfterClick(SortOrder{SortKey::Name, false}, SortKey::InputSize),
            (SortOrder{SortKey::InputSize, true}));
}

std::vector<std::uint64_t> sortedOrder(std::vector<SortableRow> rows, SortOrder order) {
  std::sort(rows.begin(), rows.end(),
            [&](const SortableRow& a, const SortableRow& b) { return sortsBefore(a, b, order); });
  std::vector<std::uint64_t> added;
  for (const SortableRow& row : rows) added.push_back(row.addedOrder);
  return added;
}

TEST(SortsBefore, EachKeyInBothDirectionsWithUnknownValuesLast) {
  std::vector<SortableRow> rows(4);
  rows[0] = {"b 10.wav", 200, "Finished", 3000, "b 10.mp3", 500, 0};
  rows[1] = {"B 9.wav", std::nullopt, "ERROR", 1000, "", std::nullopt, 1};
  rows[2] = {"a.wav", 30, "45.10%", 2000, "a.mp3", 100, 2};
  rows[3] = {"b 10.wav", 30, "Waiting", 2000, "", std::nullopt, 3};
  struct Case {
    SortKey key;
    std::vector<std::uint64_t> ascending, descending;
  } cases[] = {
      {SortKey::Name, {2, 1, 0, 3}, {0, 3, 1, 2}},
      {SortKey::Duration, {2, 3, 0, 1}, {0, 2, 3, 1}},
      {SortKey::Progress, {2, 1, 0, 3}, {3, 0, 1, 2}},
      {SortKey::InputSize, {1, 2, 3, 0}, {0, 2, 3, 1}},
      {SortKey::OutputName, {2, 0, 1, 3}, {0, 2, 1, 3}},
      {SortKey::OutputSize, {2, 0, 1, 3}, {0, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(sortedOrder(rows, {c.key, true}), c.ascending);
    EXPECT_EQ(sortedOrder(rows, {c.key, false}), c.descending);
  }
}

}  // namespace
}  // namespace ui
