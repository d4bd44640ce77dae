/*
 * Checks both routes to the window's thread with real worker threads. The test body itself runs on
 * that thread, so a queued call gets its turn only while the body pumps events; each test controls
 * by this whether a call runs or is dropped first.
 */
#include "ui/mainwindow/ui_thread.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

#include "main_window_fixture.h"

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
  // Joining straight away would hang: the worker waits for a result that only event handling on
  // this thread can produce.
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
    // Raised after the event is in the queue, so whoever sees the flag can destroy the handler
    // knowing that a call goes with it.
    queued = true;
  }
};

// While waiting for the flag the window's thread yields but handles no events, so the call cannot
// run before the handler is destroyed.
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

TEST(PostToUiThread, RunsWorkFromAnyThreadOnTheWindowThreadInTheOrderPosted) {
  Liveness receiver;
  std::vector<int> ran;
  auto record = [&ran](int step) {
    return [&ran, step] {
      EXPECT_TRUE(wxIsMainThread());
      ran.push_back(step);
    };
  };
  std::thread([&, token = receiver.token()] {
    for (int step = 0; step < 3; ++step) postToUiThread(token, record(step));
  }).join();
  // The worker was joined without pumping, which works because posting never waits. Steps 0 to 2
  // are therefore queued before step 3.
  postToUiThread(receiver.token(), record(3));
  ASSERT_TRUE(pumpUntil([&] { return ran.size() == 4; }));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

TEST(PostToUiThread, WorkForAReceiverGoneBeforeItsTurnNeverRuns) {
  using Going = std::function<void(std::optional<Liveness>&)>;
  const std::pair<const char*, Going> ways[] = {
      {"destroyed", [](std::optional<Liveness>& receiver) { receiver.reset(); }},
      {"ended", [](std::optional<Liveness>& receiver) { receiver->end(); }},
  };
  for (const auto& [way, go] : ways) {
    SCOPED_TRACE(way);
    std::optional<Liveness> receiver(std::in_place);
    auto ran = std::make_shared<bool>(false);
    std::thread([ran, token = receiver->token()] {
      postToUiThread(token, [ran] { *ran = true; });
    }).join();
    postToUiThread(receiver->token(), [ran] { *ran = true; });
    // Both pieces of work were posted while the receiver lived, so they are dropped by the check
    // made at their turn, not by the one made on posting.
    go(receiver);
    // Work for a living receiver, posted after the dropped work: once it has run, the dropped
    // work has had its turn.
    Liveness witness;
    bool witnessRan = false;
    postToUiThread(witness.token(), [&] { witnessRan = true; });
    ASSERT_TRUE(pumpUntil([&] { return witnessRan; }));
    EXPECT_FALSE(*ran);
    // Each posted closure held a copy of the pointer; a count of 1 means only this local is left.
    EXPECT_EQ(ran.use_count(), 1) << "the dropped work was not released";
  }
}

}  // namespace

}  // namespace ui
