#include "ui/mainwindow/second_start.h"

#include <cstdio>
#include <thread>

#include <wx/app.h>

#include "platform/paths.h"
#include "ui/mainwindow/application_title.h"
#include "ui/mainwindow/my_ide_dlg.h"

// After the window headers: weakref.h does not include what it needs itself.
#include <wx/weakref.h>

namespace ui {
namespace {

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
};

std::unique_ptr<SecondStartReceiver> SecondStartReceiver::start(const platform::InstanceLock& lock,
                                                                CMyIDEDlg& window,
                                                                std::string* error) {
  auto shared = std::make_shared<Shared>();
  shared->window = &window;
  std::unique_ptr<SecondStartReceiver> receiver(new SecondStartReceiver(shared));
  receiver->listener_ = platform::HandoffListener::listen(
      lock,
      [shared](platform::HandoffRequest request) {
        // Answered on the window's thread, which shows that it is alive; a window that hangs
        // answers only once its second start has given up, and then adds nothing.
        wxTheApp->CallAfter([shared, request]() mutable {
          if (!shared->window) {
            request.refuse();
          } else if (std::optional<std::vector<std::string>> paths = request.take()) {
            present(*shared->window, *paths);
          }
        });
      },
      error);
  if (!receiver->listener_) return nullptr;
  return receiver;
}

SecondStartReceiver::~SecondStartReceiver() = default;

std::unique_ptr<SecondStartReceiver> listenForSecondStarts(const platform::InstanceLock& lock,
                                                           CMyIDEDlg& window, Prompter& prompter) {
  std::string error;
  std::unique_ptr<SecondStartReceiver> receiver = SecondStartReceiver::start(lock, window, &error);
  if (!receiver) {
    const std::string message = noSecondStartsMessage(error);
    std::fprintf(stderr, "%s\n", message.c_str());
    prompter.showMessage(message, kApplicationTitle, MessageIcon::Warning);
  }
  return receiver;
}

std::string noSecondStartsMessage(const std::string& reason) {
  return "Files given to Tarnvox Audio Converter when it is started again cannot reach this "
         "window (" +
         reason +
         "); that start will say so and add nothing. Add files here with Add Files or by dropping "
         "them on the list.";
}

platform::HandoffOutcome handOverToRunningWindow(const std::string& key,
                                                 const std::vector<std::string>& paths) {
  std::vector<std::string> absolute;
  for (const std::string& path : paths) absolute.push_back(platform::absolutePath(path));
  return platform::handOver(key, absolute, kHandoffBound);
}

std::string handoffFailureMessage(platform::HandoffOutcome outcome) {
  using platform::HandoffOutcome;
  const std::string running = "Tarnvox Audio Converter is already running";
  switch (outcome) {
    case HandoffOutcome::NoAnswer:
      return running + " but did not answer within " +
             std::to_string(kHandoffBound.count() / 1000) +
             " seconds; the files were not added. If that window hangs, close it and start again.";
    case HandoffOutcome::AnotherUser:
      return running +
             ", but what answered in its place runs as another user; the files were "
             "not sent to it and were not added.";
    case HandoffOutcome::TooManyOrLarge:
      return running + ", but a start can hand it at most " +
             std::to_string(platform::kMostHandoffNames) + " files and folders (" +
             std::to_string(platform::kMostHandoffBytes / (1024 * 1024)) +
             " MB of names); the files were not added. Name their folder instead.";
    case HandoffOutcome::Taken:
    case HandoffOutcome::NoListener:
      break;
  }
  return running + " but cannot be reached to add the files; close it and start again.";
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
    if (handed != platform::HandoffOutcome::NoListener ||
        std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "%s\n", handoffFailureMessage(handed).c_str());
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace ui
