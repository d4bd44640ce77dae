#pragma once
// The list's check boxes, drawn once per look and then copied. GTK's theme draws a check mark by
// loading its SVG symbol afresh each time, which made a page of checked rows cost tens of
// milliseconds to paint and scrolling a long list stall.

namespace ui {

// Puts the caching renderer in front of the toolkit's own, once per program; only check boxes go
// through the cache, everything else goes straight to the toolkit's renderer.
void cacheCheckBoxDrawing();
// Drawn check boxes are dropped, as the desktop's theme changed.
void forgetDrawnCheckBoxes();

}  // namespace ui
