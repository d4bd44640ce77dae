#pragma once
// The ways work reaches the window's thread: callOnUiThread() carries a call there and waits for
// its result; postToUiThread() posts work that runs there later, only if its receiver still lives.

#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/thread.h>

namespace ui {

// Runs a function on the window's thread and waits for its result: the one way a worker thread
// reads from the window. Called on the window's thread itself, the function runs at once.
//
// Never join a worker from a window handler while it may be waiting here: the window's thread
// would wait for the worker and the worker for the window's thread. If the handler is destroyed
// before the call runs, the task is dropped and the worker gets std::future_error (broken
// promise) instead of waiting for ever.
template <typename Function>
auto callOnUiThread(wxEvtHandler& handler, Function function) -> std::invoke_result_t<Function> {
  if (wxIsMainThread()) return function();
  using Result = std::invoke_result_t<Function>;
  // CallAfter copies its functor, and a packaged_task cannot be copied: share it instead.
  auto task = std::make_shared<std::packaged_task<Result()>>(std::move(function));
  std::future<Result> result = task->get_future();
  handler.CallAfter([task = std::move(task)] { (*task)(); });
  return result.get();
}

// Owned by an object that work posted to the window's thread calls back, and destroyed with it on
// that thread. Posted work holds a token of it and runs only while the owner lives, so that an
// object going away drops the work still queued for it instead of having it call a dead object.
class Liveness {
 public:
  // Tells whether the owner still lives. Copies may go to any thread and outlive the owner; take
  // one where the owner cannot be going meanwhile (on the window's thread, or before a worker
  // starts).
  using Token = std::weak_ptr<const void>;

  Liveness() = default;
  Liveness(const Liveness&) = delete;
  Liveness& operator=(const Liveness&) = delete;

  Token token() const { return alive_; }
  // For an owner that takes no more work before it is destroyed, such as a window that has
  // closed. Called on the window's thread.
  void end() { alive_.reset(); }

 private:
  std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

// Posts `work` from any thread to the window's thread, where it runs after the work posted before
// it, and only if `receiver` still lives by then. Never waits. Work for a receiver already gone is
// not posted at all, so that a worker outliving the window stops reaching for the application.
// `work` must be copyable, as the toolkit copies what it queues.
template <typename Work>
void postToUiThread(Liveness::Token receiver, Work work) {
  if (receiver.expired()) return;
  // The application outlives every window; the check runs on the window's thread, where the
  // receiver is destroyed, so the receiver cannot go while the work runs.
  wxTheApp->CallAfter([receiver = std::move(receiver), work = std::move(work)]() mutable {
    if (!receiver.expired()) work();
  });
}

}  // namespace ui
