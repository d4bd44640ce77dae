/*
 * Finds a picture's SVG text by number and lets wxWidgets draw it. The own-size overload and the
 * icon bundle both end in the overload that takes a size.
 */
#include "resources/resource_bitmap.h"

#include "resources/resource_images.h"

wxBitmapBundle resourceBitmap(int number) {
  std::optional<ResourceImage> image = resourceImage(number);
  if (!image) return {};
  return resourceBitmap(number, wxSize(image->width, image->height));
}

wxBitmapBundle resourceBitmap(int number, wxSize size) {
  std::optional<ResourceImage> image = resourceImage(number);
  if (!image) return {};
  return wxBitmapBundle::FromSVG(reinterpret_cast<const wxByte*>(image->svg.data()),
                                 image->svg.size(), size);
}

wxIconBundle resourceIconBundle(int number) {
  wxIconBundle icons;
  for (int side : {16, 24, 32, 48, 64, 128}) {
    wxBitmapBundle bundle = resourceBitmap(number, wxSize(side, side));
    // One size that fails gives up the whole bundle: callers get six icons or none.
    if (!bundle.IsOk()) return {};
    wxIcon icon;
    icon.CopyFromBitmap(bundle.GetBitmap(wxSize(side, side)));
    icons.AddIcon(icon);
  }
  return icons;
}
