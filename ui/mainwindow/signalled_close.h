#pragma once
// SIGTERM, SIGHUP and SIGINT (a log-out, a closed terminal, Ctrl+C) end the window without asking:
// every open dialog is ended, the program gives up its single-instance claim, every running
// encoder is stopped and its partial output removed, then the window closes and the program
// ends. The work is done on the window's thread, never in a signal handler, and never through
// the window's own close, which may ask the user first.

#include <atomic>
#include <functional>
#include <memory>

#include "platform/termination_signals.h"

namespace ui {

class CMyIDEDlg;

class SignalledClose {
 public:
  // Watches for as long as it lives; `window` may be destroyed first. `letGoOfInstance` runs on
  // the window's thread as the close begins: a start of the program meanwhile must find no
  // running window to hand its files to, and open its own.
  SignalledClose(CMyIDEDlg& window, std::function<void()> letGoOfInstance);
  ~SignalledClose();

  SignalledClose(const SignalledClose&) = delete;
  SignalledClose& operator=(const SignalledClose&) = delete;

  // The signal that ended the window, 0 when none came.
  int signal() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<platform::TerminationSignals> signals_;
};

}  // namespace ui
