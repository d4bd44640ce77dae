/*
 * Left button down captures the mouse and notes where the window was grabbed, motion moves the
 * window by that offset, and button up releases the capture.
 */
#include "ui/mainwindow/window_dragger.h"

namespace ui {

WindowDragger::WindowDragger(wxWindow* body, wxTopLevelWindow* window)
    : body_(body), window_(window) {
  body_->Bind(wxEVT_LEFT_DOWN, &WindowDragger::start, this);
  body_->Bind(wxEVT_MOTION, &WindowDragger::follow, this);
  body_->Bind(wxEVT_LEFT_UP, &WindowDragger::stop, this);
  // The toolkit requires a capturing window to handle this event. Nothing needs undoing, as
  // follow() checks HasCapture() itself.
  body_->Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

void WindowDragger::start(wxMouseEvent& event) {
  grabOffset_ = body_->ClientToScreen(event.GetPosition()) - window_->GetPosition();
  if (!body_->HasCapture()) body_->CaptureMouse();
  event.Skip();
}

void WindowDragger::follow(wxMouseEvent& event) {
  if (body_->HasCapture() && event.LeftIsDown()) {
    // Grabbed at 510 with the window at 400, the offset is 110; a pointer at 520 puts the window
    // at 410.
    window_->Move(body_->ClientToScreen(event.GetPosition()) - grabOffset_);
  }
  event.Skip();
}

void WindowDragger::stop(wxMouseEvent& event) {
  if (body_->HasCapture()) body_->ReleaseMouse();
  event.Skip();
}

}  // namespace ui
