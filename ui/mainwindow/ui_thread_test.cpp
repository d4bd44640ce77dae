#include "ui/mainwindow/ui_thread.h"

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

namespace ui {

namespace {

// Keeps the window's thread handling events while the worker works.
void pumpWhile(const std::atomic<bool>& working) {
  while (working) {
    wxYield();
    wxMilliSleep(1);
  }
}

TEST(CallOnUiThread, RunsTheFunctionOnTheWindowThreadAndReturnsItsResult) {
  wxEvtHandler handler;
  std::atomic<bool> working{true};
  std::thread::id ranOn;
  int result = 0;
  std::thread worker([&] {
    result = callOnUiThread(handler, [&] {
      ranOn = std::this_thread::get_id();
      return 42;
    });
    working = false;
  });
  pumpWhile(working);
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(CallOnUiThread, RunsAtOnceOnTheWindowThread) {
  wxEvtHandler handler;
  EXPECT_EQ(callOnUiThread(handler, [] { return 7; }), 7);
}

// Tells when a call has been queued on it.
class WatchedHandler : public wxEvtHandler {
 public:
  std::atomic<bool> queued{false};
  void QueueEvent(wxEvent* event) override {
    wxEvtHandler::QueueEvent(event);
    queued = true;
  }
};

TEST(CallOnUiThread, HandlerDestroyedBeforeTheCallGivesTheWorkerAnError) {
  auto handler = std::make_unique<WatchedHandler>();
  bool failed = false;
  std::thread worker([&] {
    try {
      callOnUiThread(*handler, [] { return 1; });
    } catch (const std::future_error&) {
      failed = true;
    }
  });
  while (!handler->queued) std::this_thread::yield();
  handler.reset();  // drops the queued call without running it
  worker.join();
  EXPECT_TRUE(failed);
}

}  // namespace

}  // namespace ui
