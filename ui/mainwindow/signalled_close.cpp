#include "ui/mainwindow/signalled_close.h"

#include <chrono>
#include <string>

#include <wx/app.h>

#include "ui/mainwindow/my_ide_dlg.h"
#include "ui/mainwindow/open_modal_dialogs.h"

// After the window headers: weakref.h does not include what it needs itself.
#include <wx/weakref.h>

namespace ui {

// Touched on the window's thread only, but for the signal.
struct SignalledClose::Shared {
  wxWeakRef<CMyIDEDlg> window;
  std::function<void()> letGoOfInstance;
  OpenModalDialogs dialogs;
  std::atomic<int> signal{0};
};

namespace {

// Stopping encoders takes a moment each; a window's thread that has not closed by then is hung,
// and the program ends anyway (its encoders die with it).
constexpr std::chrono::milliseconds kCloseBound(30000);

void closeWindow(SignalledClose::Shared& shared) {
  if (shared.window) {
    shared.window->stopConversionWithoutAsking();
    // Not Close(): a close the user asks for may ask back, this one must not.
    shared.window->Destroy();
  } else {
    wxTheApp->ExitMainLoop();
  }
}

std::string lastWords() {
  return "Tarnvox Audio Converter did not close within " +
         std::to_string(kCloseBound.count() / 1000) +
         " seconds of the signal to end it, and was ended. Files it was converting may be left "
         "incomplete.\n";
}

}  // namespace

SignalledClose::SignalledClose(CMyIDEDlg& window, std::function<void()> letGoOfInstance)
    : shared_(std::make_shared<Shared>()) {
  shared_->window = &window;
  shared_->letGoOfInstance = std::move(letGoOfInstance);
  std::shared_ptr<Shared> shared = shared_;
  signals_ = std::make_unique<platform::TerminationSignals>(
      [shared](int signal) {
        shared->signal = signal;
        wxTheApp->CallAfter([weak = std::weak_ptr<Shared>(shared)] {
          std::shared_ptr<Shared> shared = weak.lock();
          if (!shared) return;
          if (shared->letGoOfInstance) shared->letGoOfInstance();
          // This call may run inside a dialog's loop: the window owns the dialog, so it goes
          // only once every dialog's loop has returned.
          shared->dialogs.endAll([weak] {
            if (std::shared_ptr<Shared> shared = weak.lock()) closeWindow(*shared);
          });
        });
      },
      kCloseBound, lastWords());
}

SignalledClose::~SignalledClose() {
  signals_.reset();
}

int SignalledClose::signal() const {
  return shared_->signal;
}

}  // namespace ui
