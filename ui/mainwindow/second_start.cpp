#include "ui/mainwindow/second_start.h"

#include <cstdio>
#include <future>
#include <thread>

#include <wx/app.h>

#include "platform/paths.h"
#include "ui/mainwindow/my_ide_dlg.h"

// After the window headers: weakref.h does not include what it needs itself.
#include <wx/weakref.h>

namespace ui {
namespace {

// How long the listener waits for the window's thread; below kHandoffBound, so that a sender
// hears "no answer" from the listener rather than giving up on its own.
constexpr std::chrono::milliseconds kWindowAnswerBound(5000);

void present(CMyIDEDlg& window, const std::vector<std::string>& paths) {
  if (window.IsIconized()) window.Iconize(false);
  window.Show();
  // On GTK, Raise() presents the window: the desktop brings it to the front or, where it
  // prevents focus stealing, marks it as wanting attention. RequestUserAttention() is not used: it
  // yields to the event loop inside and crashed when reached from a nested yield.
  window.Raise();
  // As a drop: refused with the busy message during a batch.
  if (!paths.empty()) window.addDroppedFiles(paths);
}

}  // namespace

// Reached from the listener's thread only through shared pointers; the window itself only on the
// window's thread.
struct SecondStartReceiver::Shared {
  wxWeakRef<CMyIDEDlg> window;
  std::atomic<bool> closing{false};
};

std::unique_ptr<SecondStartReceiver> SecondStartReceiver::start(const std::string& key,
                                                                CMyIDEDlg& window,
                                                                std::string* error) {
  auto shared = std::make_shared<Shared>();
  shared->window = &window;
  std::unique_ptr<SecondStartReceiver> receiver(new SecondStartReceiver(shared));
  receiver->listener_ = platform::HandoffListener::listen(
      key,
      [shared](const std::vector<std::string>& paths) {
        auto answered = std::make_shared<std::promise<void>>();
        std::future<void> answer = answered->get_future();
        wxTheApp->CallAfter([shared, answered, paths] {
          // The window's thread is alive: that is the answer, whatever the window then shows.
          answered->set_value();
          if (shared->window) present(*shared->window, paths);
        });
        const auto deadline = std::chrono::steady_clock::now() + kWindowAnswerBound;
        while (std::chrono::steady_clock::now() < deadline && !shared->closing) {
          if (answer.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) {
            return true;
          }
        }
        return false;
      },
      error);
  if (!receiver->listener_) return nullptr;
  return receiver;
}

SecondStartReceiver::~SecondStartReceiver() {
  shared_->closing = true;
  listener_.reset();
}

platform::HandoffOutcome handOverToRunningWindow(const std::string& key,
                                                 const std::vector<std::string>& paths) {
  std::vector<std::string> absolute;
  for (const std::string& path : paths) absolute.push_back(platform::absolutePath(path));
  return platform::handOver(key, absolute, kHandoffBound);
}

std::string handoffFailureMessage(platform::HandoffOutcome outcome) {
  const std::string seconds = std::to_string(kHandoffBound.count() / 1000);
  if (outcome == platform::HandoffOutcome::NoAnswer) {
    return "Tarnvox Audio Converter is already running but did not answer within " + seconds +
           " seconds; the files were not added. If that window hangs, close it and start again.";
  }
  return "Tarnvox Audio Converter is already running but cannot be reached to add the files; "
         "close it and start again.";
}

std::optional<int> handOverOrTakeLock(const std::string& lockPath,
                                      const std::vector<std::string>& paths,
                                      platform::InstanceLock::Attempt& lock) {
  const auto deadline = std::chrono::steady_clock::now() + kHandoffBound;
  for (;;) {
    const platform::HandoffOutcome handed = handOverToRunningWindow(lockPath, paths);
    if (handed == platform::HandoffOutcome::Taken) return 0;
    lock = platform::InstanceLock::tryAcquire(lockPath);
    if (lock.outcome != platform::InstanceLock::Outcome::HeldByAnother) return std::nullopt;
    if (handed == platform::HandoffOutcome::NoAnswer ||
        std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "%s\n", handoffFailureMessage(handed).c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace ui
