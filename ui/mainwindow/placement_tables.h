#pragma once
// Where the main window goes and how the file list's columns share the list's width, in pixels.
// The window code measures the screen, the text and the controls; these functions decide.
// Rectangles are left, top, width, height.

#include <optional>
#include <vector>

namespace ui {

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The window's share of the screen, each way, at a first start: room for the full names and a
// good many rows, and still clearly a window.
inline constexpr int kStartScreenPercent = 60;

// The window at a first start: 60% of the screen each way, or larger where its text needs more
// (minWidth by minHeight), centred on the screen (halves truncated).
PixelRect startWindowPlacement(const PixelRect& screen, int minWidth, int minHeight);

// A window rectangle remembered from an earlier run, on today's displays: kept when its centre
// lies on one of them, with its size no smaller than minWidth by minHeight and no larger than that
// display; nothing when it lies on none (a display since removed), so that the window is centred.
std::optional<PixelRect> rememberedWindowPlacement(const PixelRect& remembered,
                                                   const std::vector<PixelRect>& displays,
                                                   int minWidth, int minHeight);

// Two columns that follow the list's width.
struct StretchColumns {
  int first;  // takes the odd pixel and gives first when both are as wide
  int second;
  int firstMinimum;  // neither column is narrowed below its minimum
  int secondMinimum;
};

// The column widths once the list's width becomes `available`: the whole difference from today's
// total goes to the two stretching columns. Spare width goes to the narrower of the two until they
// are as wide, then half to each; missing width comes from the wider first, then half from each,
// never below a minimum (what still does not fit is scrolled to). The other columns keep their
// widths.
std::vector<int> columnWidthsFilling(std::vector<int> widths, int available,
                                     const StretchColumns& stretch);

}  // namespace ui
