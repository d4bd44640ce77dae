#pragma once
// The pictures of the icons and bitmaps, as SVG text, looked up by number.

#include <optional>
#include <string_view>

struct ResourceImage {
  std::string_view svg;
  int width;  // the size the image is drawn at
  int height;
};

// Nothing for a number that names no image.
std::optional<ResourceImage> resourceImage(int number);
