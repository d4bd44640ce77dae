#include "ui/mainwindow/placement_tables.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>

namespace ui {

void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "{" << rect.left << ", " << rect.top << ", " << rect.width << ", " << rect.height << "}";
}

namespace {

TEST(StartWindowPlacement, CentresTheStartSizeOrWhatTheTextNeeds) {
  // 60% of 1280 by 1024 is 768 by 614.
  const PixelRect screen{0, 0, 1280, 1024};
  EXPECT_EQ(startWindowPlacement(screen, 400, 300), (PixelRect{256, 205, 768, 614}));
  EXPECT_EQ(startWindowPlacement(screen, 901, 300), (PixelRect{190, 205, 901, 614}));
  EXPECT_EQ(startWindowPlacement(screen, 0, 700), (PixelRect{256, 162, 768, 700}));
  // A small screen, where the text needs more than 60%: the text's size.
  EXPECT_EQ(startWindowPlacement({0, 0, 800, 600}, 520, 380), (PixelRect{140, 110, 520, 380}));
  // A second screen to the right: centred on that one.
  EXPECT_EQ(startWindowPlacement({1280, 0, 1920, 1080}, 0, 0),
            (PixelRect{1280 + 960 - 576, 540 - 324, 1152, 648}));
}

TEST(RememberedWindowPlacement, KeepsAWindowOnADisplayAndDropsOneOffEveryDisplay) {
  const std::vector<PixelRect> displays{{0, 0, 1280, 1024}, {1280, 0, 800, 600}};
  struct Case {
    PixelRect remembered;
    std::optional<PixelRect> expected;
  } cases[] = {
      {{100, 50, 640, 480}, PixelRect{100, 50, 640, 480}},
      // Partly off the screen, but its centre on it: left where the user put it.
      {{-200, 700, 640, 480}, PixelRect{-200, 700, 640, 480}},
      // On the second display, larger than it: fitted to it.
      {{1300, 10, 1000, 500}, PixelRect{1300, 10, 800, 500}},
      // Smaller than the text needs: grown.
      {{10, 10, 300, 100}, PixelRect{10, 10, 450, 250}},
      // A display that has gone.
      {{2500, 100, 640, 480}, std::nullopt},
      {{100, -900, 640, 480}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rememberedWindowPlacement(c.remembered, displays, 450, 250), c.expected)
        << c.remembered.left << "," << c.remembered.top;
  }
  EXPECT_EQ(rememberedWindowPlacement({0, 0, 500, 400}, {}, 0, 0), std::nullopt);
}

// Columns 0 (File Name) and 4 (Output) stretch, Output first.
constexpr StretchColumns kNameAndOutput{4, 0, 50, 40};

TEST(ColumnWidthsFilling, SpareWidthEvensTheTwoColumnsThenSharesIt) {
  struct Case {
    std::vector<int> widths;
    int available;
    std::vector<int> expected;
  } cases[] = {
      // File Name narrower: it catches up first.
      {{80, 80, 60, 80, 100, 80}, 490, {90, 80, 60, 80, 100, 80}},
      {{80, 80, 60, 80, 100, 80}, 501, {100, 80, 60, 80, 101, 80}},
      // Output narrower after the user widened File Name.
      {{200, 80, 60, 80, 100, 80}, 700, {200, 80, 60, 80, 200, 80}},
      {{80, 80, 60, 80, 80, 80}, 466, {83, 80, 60, 80, 83, 80}},
      // Exactly filled: nothing changes.
      {{80, 80, 60, 80, 100, 80}, 480, {80, 80, 60, 80, 100, 80}},
  };
  for (const Case& c : cases) {
    const std::vector<int> widths = columnWidthsFilling(c.widths, c.available, kNameAndOutput);
    EXPECT_EQ(widths, c.expected) << c.available;
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.available);
  }
}

TEST(ColumnWidthsFilling, MissingWidthComesFromTheWiderThenBothDownToTheirMinimums) {
  struct Case {
    std::vector<int> widths;
    int available;
    std::vector<int> expected;
  } cases[] = {
      {{100, 80, 60, 80, 160, 80}, 520, {100, 80, 60, 80, 120, 80}},
      {{100, 80, 60, 80, 160, 80}, 420, {60, 80, 60, 80, 60, 80}},
      {{100, 80, 60, 80, 101, 80}, 480, {90, 80, 60, 80, 90, 80}},
      // Output at its minimum of 50: File Name gives the rest down to its 40.
      {{100, 80, 60, 80, 100, 80}, 390, {40, 80, 60, 80, 50, 80}},
      // Neither can give more: the list scrolls.
      {{100, 80, 60, 80, 100, 80}, 300, {40, 80, 60, 80, 50, 80}},
      // A column already under its minimum keeps its width.
      {{30, 80, 60, 80, 100, 80}, 400, {30, 80, 60, 80, 70, 80}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(columnWidthsFilling(c.widths, c.available, kNameAndOutput), c.expected)
        << c.available;
  }
}

TEST(ColumnWidthsFilling, ColumnsTheListDoesNotHaveChangeNothing) {
  const std::vector<int> widths{80, 80};
  EXPECT_EQ(columnWidthsFilling(widths, 300, kNameAndOutput), widths);
  EXPECT_EQ(columnWidthsFilling(widths, 300, {0, 0, 10, 10}), widths);
}

}  // namespace
}  // namespace ui
