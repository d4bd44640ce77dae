#pragma once
// The built-in icons and bitmaps as the toolkit's images.

#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

// The image `number` at its own size (an invalid bundle for an unknown number or a bad picture).
wxBitmapBundle resourceBitmap(int number);
// The same, drawn at `size`.
wxBitmapBundle resourceBitmap(int number, wxSize size);
// The image at the usual icon sizes, for a window's icon.
wxIconBundle resourceIconBundle(int number);
