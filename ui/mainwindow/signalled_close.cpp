#include "ui/mainwindow/signalled_close.h"

#include <chrono>

#include <wx/app.h>

#include "ui/mainwindow/my_ide_dlg.h"

// After the window headers: weakref.h does not include what it needs itself.
#include <wx/weakref.h>

namespace ui {
namespace {

// Stopping encoders takes a moment each; a window's thread that has not closed by then is hung,
// and the program ends anyway (its encoders die with it).
constexpr std::chrono::milliseconds kCloseBound(30000);

}  // namespace

struct SignalledClose::Shared {
  wxWeakRef<CMyIDEDlg> window;  // touched on the window's thread only
  std::atomic<int> signal{0};
};

SignalledClose::SignalledClose(CMyIDEDlg& window) : shared_(std::make_shared<Shared>()) {
  shared_->window = &window;
  std::shared_ptr<Shared> shared = shared_;
  signals_ = std::make_unique<platform::TerminationSignals>(
      [shared](int signal) {
        shared->signal = signal;
        wxTheApp->CallAfter([shared] {
          if (shared->window) {
            shared->window->stopConversionWithoutAsking();
            shared->window->Destroy();
          } else {
            wxTheApp->ExitMainLoop();
          }
        });
      },
      kCloseBound);
}

SignalledClose::~SignalledClose() {
  signals_.reset();
}

int SignalledClose::signal() const {
  return shared_->signal;
}

}  // namespace ui
