#include "core/probe_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>

namespace core {
namespace {

using namespace std::chrono_literals;
constexpr auto kGenerousBound = 30s;

// A prober whose probes of paths beginning with "hold" wait until released, as a probe on a
// stalled network mount would; any other path answers at once with its length as the duration.
class HoldingProber : public MediaProber {
 public:
  MediaProbe probe(const std::string& path) const override {
    std::unique_lock lock(mutex_);
    started_.push_back(path);
    changed_.notify_all();
    if (path.starts_with("hold")) changed_.wait(lock, [this] { return released_; });
    MediaProbe probe;
    probe.durationSeconds = static_cast<double>(path.size());
    return probe;
  }

  // Waits until `count` probes have started; false when that takes unreasonably long.
  bool waitForStarts(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kGenerousBound, [&] { return started_.size() >= count; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> started() const {
    std::lock_guard lock(mutex_);
    return started_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable std::vector<std::string> started_;
  bool released_ = false;
};

// The answers a pool delivers, collected for the test's thread.
class Answers {
 public:
  ProbePool::AnswerCallback callback() {
    return [this](const ProbeAnswer& answer) {
      std::lock_guard lock(mutex_);
      answers_[answer.id] = answer;
      arrived_.notify_all();
    };
  }
  bool waitFor(ProbeId id) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, kGenerousBound, [&] { return answers_.count(id) > 0; });
  }
  bool waitForCount(std::size_t count) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, kGenerousBound, [&] { return answers_.size() >= count; });
  }
  std::map<ProbeId, ProbeAnswer> all() {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::map<ProbeId, ProbeAnswer> answers_;
};

TEST(ProbePool, AnswersEveryRequestWithItsOwnPathAndProbe) {
  auto prober = std::make_shared<HoldingProber>();
  Answers answers;
  ProbePool pool(prober, answers.callback(), 3);
  constexpr ProbeId kCount = 200;
  for (ProbeId id = 0; id < kCount; ++id) pool.submit(id * 7, "file" + std::to_string(id));
  ASSERT_TRUE(answers.waitForCount(kCount));
  std::map<ProbeId, ProbeAnswer> all = answers.all();
  ASSERT_EQ(all.size(), kCount);
  for (ProbeId id = 0; id < kCount; ++id) {
    const ProbeAnswer& answer = all[id * 7];
    EXPECT_EQ(answer.path, "file" + std::to_string(id));
    EXPECT_EQ(answer.probe.durationSeconds, static_cast<double>(answer.path.size()));
  }
}

TEST(ProbePool, WorkersProbeAtTheSameTimeAndAQuickAnswerDoesNotWaitForASlowOne) {
  auto prober = std::make_shared<HoldingProber>();
  Answers answers;
  ProbePool pool(prober, answers.callback(), 2);
  pool.submit(1, "hold");
  pool.submit(2, "quick");
  // The second worker answers while the first is still held.
  ASSERT_TRUE(answers.waitFor(2));
  EXPECT_EQ(answers.all().count(1), 0u);
  prober->release();
  ASSERT_TRUE(answers.waitFor(1));
}

TEST(ProbePool, CancelledRequestsAreNeverAnswered) {
  auto prober = std::make_shared<HoldingProber>();
  Answers answers;
  ProbePool pool(prober, answers.callback(), 1);
  pool.submit(1, "hold");    // running when cancelled: its late answer is dropped
  pool.submit(2, "queued");  // still queued when cancelled: never probed
  pool.submit(3, "kept");
  ASSERT_TRUE(prober->waitForStarts(1));
  pool.cancel(1);
  pool.cancel(2);
  prober->release();
  // One worker takes requests in order, so 1 and 2 have had their turn once 3 is answered.
  ASSERT_TRUE(answers.waitFor(3));
  EXPECT_EQ(answers.all().size(), 1u);
  EXPECT_EQ(prober->started(), (std::vector<std::string>{"hold", "kept"}));

  // An id may be asked again after its cancel.
  pool.submit(1, "again");
  ASSERT_TRUE(answers.waitFor(1));
  EXPECT_EQ(answers.all().at(1).path, "again");
}

TEST(ProbePool, CancelAllDropsRunningAndQueuedRequests) {
  auto prober = std::make_shared<HoldingProber>();
  Answers answers;
  ProbePool pool(prober, answers.callback(), 1);
  pool.submit(1, "hold");
  pool.submit(2, "queued");
  ASSERT_TRUE(prober->waitForStarts(1));
  pool.cancelAll();
  pool.submit(3, "after");
  prober->release();
  ASSERT_TRUE(answers.waitFor(3));
  EXPECT_EQ(answers.all().size(), 1u);
  EXPECT_EQ(prober->started(), (std::vector<std::string>{"hold", "after"}));
}

TEST(ProbePool, ShutdownDoesNotWaitForAHungProbeAndLetsItsCallbackGo) {
  auto prober = std::make_shared<HoldingProber>();
  // Held by the callback; the pool lets it go at shutdown, though a worker still hangs.
  auto callbackHolds = std::make_shared<int>(0);
  auto pool = std::make_unique<ProbePool>(
      prober, [callbackHolds](const ProbeAnswer&) { ADD_FAILURE() << "answer after shutdown"; }, 2);
  pool->submit(1, "hold");
  ASSERT_TRUE(prober->waitForStarts(1));

  // Shut down on a thread of its own, so that a hang fails the test instead of stalling it.
  auto shutDown = std::make_shared<std::promise<void>>();
  std::future<void> done = shutDown->get_future();
  std::thread([pool = std::shared_ptr<ProbePool>(std::move(pool)), shutDown]() mutable {
    pool.reset();
    shutDown->set_value();
  }).detach();
  ASSERT_EQ(done.wait_for(kGenerousBound), std::future_status::ready);
  EXPECT_EQ(callbackHolds.use_count(), 1);
  // The hung worker ends once its probe returns, and delivers nothing.
  prober->release();
}

}  // namespace
}  // namespace core
