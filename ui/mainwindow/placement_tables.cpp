/*
 * Works out window rectangles and column widths by arithmetic on pixels alone. A remembered window
 * is kept if a display still holds its centre; otherwise the result is empty and the caller can
 * turn to the centred start placement. Column widths are fitted through two stretch columns, first
 * evened out and then changed alike.
 */
#include "ui/mainwindow/placement_tables.h"

#include <algorithm>
#include <numeric>

namespace ui {

namespace {

PixelRect centredOn(const PixelRect& screen, int width, int height) {
  return {screen.left + screen.width / 2 - width / 2, screen.top + screen.height / 2 - height / 2,
          width, height};
}

// The right and bottom edges lie outside, so a point where two displays adjoin belongs to only
// one.
bool contains(const PixelRect& area, int x, int y) {
  return x >= area.left && x < area.left + area.width && y >= area.top &&
         y < area.top + area.height;
}

// Takes up to `amount` pixels from `width`, never below `minimum`; returns what it took.
int takeFrom(int& width, int minimum, int amount) {
  // A width already below its minimum gives 0. The inner max keeps the upper bound from going
  // negative, which std::clamp does not allow.
  const int taken = std::clamp(width - minimum, 0, std::max(amount, 0));
  width -= taken;
  return taken;
}

}  // namespace

PixelRect startWindowPlacement(const PixelRect& screen, int minWidth, int minHeight) {
  return centredOn(screen, std::max(screen.width * kStartScreenPercent / 100, minWidth),
                   std::max(screen.height * kStartScreenPercent / 100, minHeight));
}

std::optional<PixelRect> rememberedWindowPlacement(const PixelRect& remembered,
                                                   const std::vector<PixelRect>& displays,
                                                   int minWidth, int minHeight) {
  const int centreX = remembered.left + remembered.width / 2;
  const int centreY = remembered.top + remembered.height / 2;
  for (const PixelRect& display : displays) {
    if (!contains(display, centreX, centreY)) continue;
    PixelRect placed = remembered;
    // The minimum is applied last and wins over the display: 2500 on a 1920 display becomes 1920,
    // or 2000 if that is the minimum.
    placed.width = std::max(std::min(placed.width, display.width), minWidth);
    placed.height = std::max(std::min(placed.height, display.height), minHeight);
    return placed;
  }
  return std::nullopt;
}

std::vector<int> columnWidthsFilling(std::vector<int> widths, int available,
                                     const StretchColumns& stretch) {
  const int count = static_cast<int>(widths.size());
  if (stretch.first < 0 || stretch.first >= count || stretch.second < 0 ||
      stretch.second >= count || stretch.first == stretch.second) {
    return widths;
  }
  int& first = widths[stretch.first];
  int& second = widths[stretch.second];
  const int change = available - std::accumulate(widths.begin(), widths.end(), 0);
  if (change >= 0) {
    // The narrower catches up, then both grow alike.
    int& narrower = second < first ? second : first;
    const int evening = std::min(change, std::abs(first - second));
    narrower += evening;
    const int rest = change - evening;
    // Widths 100 and 160 with 71 to spare: 60 evens them out, and the other 11 split into 6 and 5,
    // giving 166 and 165.
    first += (rest + 1) / 2;
    second += rest / 2;
    return widths;
  }
  // Widths 200 and 100, minimums 50 and 90, 140 missing: evening takes 100, the halves take 20 and
  // 10, and the first column gives the last 10, leaving 70 and 90.
  int missing = -change;
  const bool secondWider = second > first;
  int& wider = secondWider ? second : first;
  missing -= takeFrom(wider, secondWider ? stretch.secondMinimum : stretch.firstMinimum,
                      std::min(missing, std::abs(first - second)));
  const int fromFirst = takeFrom(first, stretch.firstMinimum, (missing + 1) / 2);
  const int fromSecond = takeFrom(second, stretch.secondMinimum, missing / 2);
  missing -= fromFirst + fromSecond;
  // One column at its minimum: the other gives what is left.
  missing -= takeFrom(first, stretch.firstMinimum, missing);
  // With both columns at their minimums the rest stays missing, and the total exceeds the
  // available width.
  takeFrom(second, stretch.secondMinimum, missing);
  return widths;
}

}  // namespace ui
