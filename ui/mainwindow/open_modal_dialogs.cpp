#include "ui/mainwindow/open_modal_dialogs.h"

#include <algorithm>
#include <iterator>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

namespace ui {

OpenModalDialogs::OpenModalDialogs() {
  Register();
}

void OpenModalDialogs::endAll(std::function<void()> then) {
  ending_ = true;
  then_ = std::move(then);
  endInnermost();
}

// One at a time, innermost first: ending a dialog quits the innermost loop running, whichever
// dialog that loop is for, so each next one is ended once the loop inside it has returned.
void OpenModalDialogs::endInnermost() {
  if (open_.empty()) {
    if (!then_) return;
    // Posted: the code that opened the last dialog still holds it until it is back in the loop.
    wxTheApp->CallAfter(std::move(then_));
    then_ = nullptr;
    return;
  }
  // Entered twice, a dialog is left once already ended and no longer modal.
  if (open_.back()->IsModal()) open_.back()->EndModal(wxID_CANCEL);
}

int OpenModalDialogs::Enter(wxDialog* dialog) {
  if (!ending_) {
    open_.push_back(dialog);
    return wxID_NONE;
  }
  // Nobody is left to answer; what the message said is kept where the session's log gets it.
  if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
    wxMessageOutputStderr().Printf("%s: %s\n", message->GetCaption(), message->GetMessage());
  }
  return wxID_CANCEL;
}

void OpenModalDialogs::Exit(wxDialog* dialog) {
  // Called once the dialog's loop has returned.
  auto entered = std::find(open_.rbegin(), open_.rend(), dialog);
  if (entered != open_.rend()) open_.erase(std::next(entered).base());
  if (ending_) endInnermost();
}

}  // namespace ui
