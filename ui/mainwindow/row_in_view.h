#pragma once
// Keeps the row being converted in view while a batch runs, so that a long list does not hide it,
// until the user scrolls the list by hand: from then on the user's view stays where it was put,
// to the end of the batch.

#include <optional>

#include <wx/listctrl.h>

namespace ui {

class RowInView {
 public:
  // Watches `list` for scrolling by hand; `list` must outlive this object.
  explicit RowInView(wxListCtrl& list);
  ~RowInView();
  RowInView(const RowInView&) = delete;
  RowInView& operator=(const RowInView&) = delete;

  // A batch starts: the view follows its rows again.
  void batchStarted();
  // Scrolls so that `row` is visible, unless the user scrolled during this batch.
  void show(std::optional<int> row);
  bool userScrolled() const { return userScrolled_; }

 private:
  void onScroll(wxScrollWinEvent& event);
  void onWheel(wxMouseEvent& event);
  // Binds or unbinds the handlers.
  template <typename Change>
  void forEachHandler(Change change);

  wxListCtrl& list_;
  bool userScrolled_ = false;
  // Set while this object scrolls the list, so that its own scrolling is never taken for the
  // user's.
  bool scrolling_ = false;
};

}  // namespace ui
