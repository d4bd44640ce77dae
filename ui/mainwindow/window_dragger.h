#pragma once
// Moves a window while the user drags its body (any place outside the controls) with the left
// mouse button.

#include <wx/toplevel.h>

namespace ui {

class WindowDragger {
 public:
  WindowDragger(wxWindow* body, wxTopLevelWindow* window);

 private:
  void start(wxMouseEvent& event);
  void follow(wxMouseEvent& event);
  void stop(wxMouseEvent& event);

  wxWindow* body_;
  wxTopLevelWindow* window_;
  wxPoint grabOffset_;  // from the window's corner to the pointer, in screen pixels
};

}  // namespace ui
