#include "ui/mainwindow/check_box_cache.h"

#include <cstring>
#include <map>
#include <tuple>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/window.h>

namespace ui {
namespace {

class CheckBoxCachingRenderer : public wxDelegateRendererNative {
 public:
  explicit CheckBoxCachingRenderer(wxRendererNative& native) : wxDelegateRendererNative(native) {}

  void DrawCheckBox(wxWindow* window, wxDC& dc, const wxRect& rect, int flags) override {
    // Bitmaps are kept at one pixel per unit; other scales are drawn as the toolkit draws them.
    if (!window || window->GetContentScaleFactor() != 1.0 || rect.IsEmpty()) {
      wxDelegateRendererNative::DrawCheckBox(window, dc, rect, flags);
      return;
    }
    const Look look{rect.width, rect.height, flags};
    auto drawn = drawn_.find(look);
    if (drawn == drawn_.end()) {
      drawn = drawn_.emplace(look, drawOnce(window, rect.GetSize(), flags)).first;
    }
    dc.DrawBitmap(drawn->second, rect.GetTopLeft(), true);
  }

  void forget() {
    drawn_.clear();
    sizes_.clear();
  }

  wxSize GetCheckBoxSize(wxWindow* window, int flags) override {
    if (!window || window->GetContentScaleFactor() != 1.0) {
      return wxDelegateRendererNative::GetCheckBoxSize(window, flags);
    }
    auto size = sizes_.find(flags);
    if (size == sizes_.end()) {
      size = sizes_.emplace(flags, wxDelegateRendererNative::GetCheckBoxSize(window, flags)).first;
    }
    return size->second;
  }

 private:
  using Look = std::tuple<int, int, int>;  // width, height, flags

  // On a transparent bitmap, so that the row's own background shows round the box.
  wxBitmap drawOnce(wxWindow* window, const wxSize& size, int flags) {
    wxImage clear(size);
    clear.InitAlpha();
    std::memset(clear.GetAlpha(), 0, static_cast<std::size_t>(size.x) * size.y);
    wxBitmap bitmap(clear, 32);
    {
      wxMemoryDC canvas(bitmap);
      wxDelegateRendererNative::DrawCheckBox(window, canvas, wxRect(size), flags);
    }
    return bitmap;
  }

  std::map<Look, wxBitmap> drawn_;
  std::map<int, wxSize> sizes_;
};

CheckBoxCachingRenderer* installedRenderer = nullptr;

bool installed() {
  return installedRenderer && &wxRendererNative::Get() == installedRenderer;
}

}  // namespace

void cacheCheckBoxDrawing() {
  // The first Get() gives the toolkit its chance to put in a renderer of its own, which would
  // replace (and delete) one set before it.
  wxRendererNative::Get();
  if (installed()) return;
  installedRenderer = new CheckBoxCachingRenderer(wxRendererNative::GetDefault());
  // The toolkit owns the renderer from here on and deletes it as the program ends.
  delete wxRendererNative::Set(installedRenderer);
}

void forgetDrawnCheckBoxes() {
  if (installed()) installedRenderer->forget();
}
}  // namespace ui
