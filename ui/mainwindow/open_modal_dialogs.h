#pragma once
// The modal dialogs open at the moment, whoever opened them: the prompter's message boxes and
// file dialogs, the About box. Each runs a loop of its own on the window's thread and is held by
// the code that opened it, so a window that must close at once (on a signal) first ends them all
// and waits for their loops to return: destroyed beneath such a loop, the window would take the
// dialog with it while its opener still holds it.

#include <functional>
#include <vector>

#include <wx/modalhook.h>

class wxDialog;

namespace ui {

class OpenModalDialogs : private wxModalDialogHook {
 public:
  // Follows the dialogs shown modally for as long as it lives; the window's thread only.
  OpenModalDialogs();

  // Ends every open dialog as its Cancel does. From then on a dialog is not shown at all: it
  // counts as cancelled, and the message a message box would have shown goes to standard error.
  // `then` is called from the event loop once every open dialog's loop has returned (at the next
  // turn of the loop when none is open).
  void endAll(std::function<void()> then);

 private:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog* dialog) override;
  void endInnermost();

  // Innermost last. A dialog may be entered twice: one built on another enters as both.
  std::vector<wxDialog*> open_;
  bool ending_ = false;
  std::function<void()> then_;
};

}  // namespace ui
