#pragma once
// Runs a function on the window's thread and waits for its result: the one way a worker thread
// touches the window. Called on the window's thread itself, the function runs at once.
//
// Never join a worker from a window handler while it may be waiting here: the window's thread
// would wait for the worker and the worker for the window's thread. If the handler is destroyed
// before the call runs, the task is dropped and the worker gets std::future_error (broken
// promise) instead of waiting for ever.

#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include <wx/event.h>
#include <wx/thread.h>

namespace ui {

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

}  // namespace ui
