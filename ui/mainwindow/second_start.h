#pragma once
// A second start of the window program hands its files and folders to the window already
// running, which adds them as a drop on the list does and comes to the front.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/instance_handoff.h"
#include "platform/instance_lock.h"
#include "ui/mainwindow/prompter.h"

namespace ui {

class CMyIDEDlg;

// How long a second start waits for the running window's answer before it gives up.
constexpr std::chrono::milliseconds kHandoffBound(10000);

// The running window's side: listens on behalf of the instance holding `lock` for as long as it
// lives. Each hand-over reaches the window on its own thread, and is added only if its second start
// is still waiting for the answer.
class SecondStartReceiver {
 public:
  // nullptr with `error` set when no listener can be made (the window then runs without one).
  static std::unique_ptr<SecondStartReceiver> start(const platform::InstanceLock& lock,
                                                    CMyIDEDlg& window, std::string* error);
  ~SecondStartReceiver();

  SecondStartReceiver(const SecondStartReceiver&) = delete;
  SecondStartReceiver& operator=(const SecondStartReceiver&) = delete;

  struct Shared;

 private:
  explicit SecondStartReceiver(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<platform::HandoffListener> listener_;
};

// SecondStartReceiver::start, and when no listener can be made, the window's user is told that a
// second start cannot reach this window, and why.
std::unique_ptr<SecondStartReceiver> listenForSecondStarts(const platform::InstanceLock& lock,
                                                           CMyIDEDlg& window, Prompter& prompter);

// What the window's user is told when it cannot listen for second starts.
std::string noSecondStartsMessage(const std::string& reason);

// The second start's side: sends the command line's paths, made absolute (their bytes kept), to
// the window listening under `key`, waiting at most kHandoffBound.
platform::HandoffOutcome handOverToRunningWindow(const std::string& key,
                                                 const std::vector<std::string>& paths);

// What a second start says on standard error when the running window did not take its paths.
std::string handoffFailureMessage(platform::HandoffOutcome outcome);

// A second start, with the lock at `lockPath` held by another: hands `paths` over and gives the
// exit status (0 when taken; 1 after the message on standard error, the paths not added). A window
// just starting has its lock before it listens, so a start that finds nobody listening tries again
// within kHandoffBound; nullopt, with `lock` taken, when the lock was freed meanwhile: this start
// then opens the window itself.
std::optional<int> handOverOrTakeLock(const std::string& lockPath,
                                      const std::vector<std::string>& paths,
                                      platform::InstanceLock::Attempt& lock);

}  // namespace ui
