#include "ui/mainwindow/row_in_view.h"

#include <algorithm>

namespace ui {

template <typename Change>
void RowInView::forEachHandler(Change change) {
  // The scroll bars belong to the list itself; the wheel turns over the rows, which the generic
  // list control draws in a child window of its own.
  for (wxEventType type :
       {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
        wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
        wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
    change(list_, wxEventTypeTag<wxScrollWinEvent>(type), &RowInView::onScroll);
  }
  change(list_, wxEVT_MOUSEWHEEL, &RowInView::onWheel);
  for (wxWindow* child : list_.GetChildren()) change(*child, wxEVT_MOUSEWHEEL, &RowInView::onWheel);
}

RowInView::RowInView(wxListCtrl& list) : list_(list) {
  forEachHandler(
      [this](wxEvtHandler& window, auto type, auto handler) { window.Bind(type, handler, this); });
}

// The list outlives this object by a little, as the window's children go last.
RowInView::~RowInView() {
  forEachHandler([this](wxEvtHandler& window, auto type, auto handler) {
    window.Unbind(type, handler, this);
  });
}

void RowInView::batchStarted() {
  userScrolled_ = false;
}

void RowInView::show(std::optional<int> row) {
  const int count = list_.GetItemCount();
  if (userScrolled_ || !row || *row < 0 || *row >= count) return;
  const int top = static_cast<int>(list_.GetTopItem());
  const int perPage = std::max(1, list_.GetCountPerPage());
  if (*row >= top && *row < top + perPage) return;
  // The row comes to the top of the view, with the rows after it below: the list then scrolls
  // once a page rather than once a row, and each scroll costs the toolkit a round of repainting
  // (GTK animates its scroll bars).
  scrolling_ = true;
  list_.EnsureVisible(std::min(*row + perPage - 1, count - 1));
  list_.EnsureVisible(*row);
  scrolling_ = false;
}

void RowInView::onScroll(wxScrollWinEvent& event) {
  if (!scrolling_ && event.GetOrientation() == wxVERTICAL) userScrolled_ = true;
  event.Skip();
}

void RowInView::onWheel(wxMouseEvent& event) {
  if (!scrolling_ && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) userScrolled_ = true;
  event.Skip();
}

}  // namespace ui
