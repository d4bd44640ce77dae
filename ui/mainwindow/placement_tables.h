#pragma once
// Where the main window and its controls sit, in pixels: at set-up, and after each change of the
// window's size. Rectangles are left, top, width, height; control rectangles are in client
// coordinates.

#include <vector>

namespace ui {

struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

struct ControlPlacement {
  int id;
  PixelRect rect;
};

// 502 by 360, centred on a screen of the given size (halves truncated).
PixelRect mainWindowPlacement(int screenWidth, int screenHeight);

// Every placed control at set-up, in the order they are placed. The home-page button is placed
// and then hidden by the caller; the clear-list button keeps its own place.
std::vector<ControlPlacement> setUpPlacements();

// The controls that follow a new client size cx by cy, in the order they are moved. The toolbar
// buttons stay where they are. Sizes may come out negative for a very small window.
std::vector<ControlPlacement> relayoutPlacements(int cx, int cy, bool toolbarShown);

// The file list after View > Toolbar, from the stored outer window width and height.
PixelRect fileListAfterToolbarToggle(int windowWidth, int windowHeight, bool toolbarShown);

// The clear-list button, hidden for good; it sits after the last toolbar button.
inline constexpr PixelRect kClearListButtonRect{240, 0, 48, 48};

}  // namespace ui
