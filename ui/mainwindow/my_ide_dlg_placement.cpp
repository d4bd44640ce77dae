// Where the main window and its controls sit: at set-up, after each size change, and when the
// toolbar row is shown or hidden.

#include <algorithm>

#include <wx/display.h>
#include <wx/menu.h>

#include "ui/mainwindow/main_window_ids.h"
#include "ui/mainwindow/my_ide_dlg.h"

namespace ui {

namespace {

// The toolbar row that View > Toolbar shows and hides. The clear-list and home-page buttons are
// hidden with the row but never shown again.
constexpr int kToolbarButtons[] = {IDC_ADD_FILES, IDC_REMOVE, IDC_CONVERT, IDC_ABOUT, IDC_CLOSE};
constexpr int kNeverShownToolbarButtons[] = {IDC_CLEAR_LIST, IDC_HOME_PAGE};

void placeControl(wxWindow* control, const PixelRect& rect) {
  // A window so small that the sizes come out negative gets empty controls.
  int height = std::max(rect.height, 0);
  // The toolkit's combo box opens its own drop-down list, so it keeps its own closed height.
  if (control->GetId() == IDC_FORMAT_LIST) height = wxDefaultCoord;
  control->SetSize(rect.left, rect.top, std::max(rect.width, 0), height);
}

}  // namespace

void CMyIDEDlg::placeMainWindow() {
  const wxSize screen = wxGetDisplaySize();
  const PixelRect window = mainWindowPlacement(screen.x, screen.y);
  SetSize(window.left, window.top, window.width, window.height);
  for (const ControlPlacement& placement : setUpPlacements()) {
    placeControl(body_->FindWindow(placement.id), placement.rect);
  }
  FindWindow(IDC_HOME_PAGE)->Hide();
  laidOutClientSize_ = GetClientSize();
}

void CMyIDEDlg::onBodySize(wxSizeEvent& event) {
  event.Skip();
  if (!state_.windowReady) return;
  // GTK reports the size that the set-up gave the window only once the window is shown; a report
  // that brings no new size changes nothing.
  const wxSize size = event.GetSize();
  if (size == laidOutClientSize_) return;
  laidOutClientSize_ = size;
  relayoutMainWindow(size.x, size.y);
}

void CMyIDEDlg::relayoutMainWindow(int cx, int cy) {
  for (const ControlPlacement& placement : relayoutPlacements(cx, cy, state_.toolbarShown)) {
    wxWindow* control = body_->FindWindow(placement.id);
    placeControl(control, placement.rect);
    control->Refresh();
  }
  const wxRect outer = GetRect();
  state_.windowRect = {outer.x, outer.y, outer.width, outer.height};
  Refresh();
}

void CMyIDEDlg::toggleToolbar() {
  state_.toolbarShown = !state_.toolbarShown;
  GetMenuBar()->Check(menuItemId(ID_VIEW_TOOLBAR), state_.toolbarShown);
  for (int id : kToolbarButtons) FindWindow(id)->Show(state_.toolbarShown);
  for (int id : kNeverShownToolbarButtons) FindWindow(id)->Hide();
  placeControl(fileList_,
               fileListAfterToolbarToggle(state_.windowRect.width, state_.windowRect.height,
                                          state_.toolbarShown));
}

}  // namespace ui
