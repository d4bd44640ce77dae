#include "ui/mainwindow/check_box_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/renderer.h>

namespace ui {
namespace {

// A check box drawn by `renderer` on white, as the pixels come out.
wxImage drawnBy(wxRendererNative& renderer, wxWindow& window, int flags) {
  const wxSize size = renderer.GetCheckBoxSize(&window, flags);
  wxBitmap canvas(size.x + 4, size.y + 4, 24);
  {
    wxMemoryDC dc(canvas);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    renderer.DrawCheckBox(&window, dc, wxRect(wxPoint(2, 2), size), flags);
  }
  return canvas.ConvertToImage();
}

// The largest difference of one colour channel between two pictures of one size.
int largestDifference(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return 255;
  int largest = 0;
  for (int i = 0; i < a.GetWidth() * a.GetHeight() * 3; ++i) {
    largest = std::max(largest, std::abs(a.GetData()[i] - b.GetData()[i]));
  }
  return largest;
}

// The box's rounded edges blend a little differently through a transparent bitmap.
constexpr int kEdgeBlending = 16;

TEST(CheckBoxCache, DrawsWhatTheToolkitDrawsEveryTime) {
  cacheCheckBoxDrawing();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "check boxes");
  frame->Show();
  wxRendererNative& toolkit = wxRendererNative::GetDefault();
  wxRendererNative& cached = wxRendererNative::Get();
  ASSERT_NE(&toolkit, &cached);
  for (int flags : {0, int(wxCONTROL_CHECKED), int(wxCONTROL_CHECKED | wxCONTROL_CURRENT)}) {
    const wxImage expected = drawnBy(toolkit, *frame, flags);
    EXPECT_EQ(cached.GetCheckBoxSize(frame, flags), toolkit.GetCheckBoxSize(frame, flags));
    // The first draw fills the cache, the second comes from it.
    EXPECT_LE(largestDifference(drawnBy(cached, *frame, flags), expected), kEdgeBlending) << flags;
    EXPECT_LE(largestDifference(drawnBy(cached, *frame, flags), expected), kEdgeBlending) << flags;
  }
  // A checked box never comes out as an unchecked one.
  EXPECT_GT(
      largestDifference(drawnBy(cached, *frame, 0), drawnBy(cached, *frame, wxCONTROL_CHECKED)),
      4 * kEdgeBlending);
  frame->Destroy();
}

}  // namespace
}  // namespace ui
