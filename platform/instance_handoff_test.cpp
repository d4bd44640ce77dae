#include "platform/instance_handoff.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>

#include "test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// A key no other test run shares: the listener's name is made from it.
std::string uniqueKey(const std::string& what) {
  static std::atomic<int> counter{0};
  return "/test/" + what + "/" + std::to_string(getpid()) + "/" + std::to_string(++counter);
}

TEST(InstanceHandoff, PathsArriveAsTheSameBytesInOrder) {
  const std::string key = uniqueKey("bytes");
  std::mutex mutex;
  std::vector<std::vector<std::string>> received;
  std::string error;
  auto listener = HandoffListener::listen(
      key,
      [&](const std::vector<std::string>& paths) {
        std::lock_guard lock(mutex);
        received.push_back(paths);
        return true;
      },
      &error);
  ASSERT_TRUE(listener) << error;

  // Not UTF-8, a line break, blanks, a long path and none at all (a start with no arguments).
  const std::vector<std::string> odd = {"/music/caf\xe9 latin1.mp3", "/a\nb/two lines.wav",
                                        " /lead blank", std::string(5000, 'x')};
  EXPECT_EQ(handOver(key, odd, 10s), HandoffOutcome::Taken);
  EXPECT_EQ(handOver(key, {}, 10s), HandoffOutcome::Taken);
  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], odd);
  EXPECT_TRUE(received[1].empty());
}

TEST(InstanceHandoff, NoListenerIsToldAtOnceAndKeysStayApart) {
  const std::string key = uniqueKey("apart");
  std::string error;
  std::atomic<int> calls{0};
  auto listener = HandoffListener::listen(
      key, [&](const std::vector<std::string>&) { return ++calls, true; }, &error);
  ASSERT_TRUE(listener) << error;
  EXPECT_EQ(handOver(key + "-other", {"/x"}, 10s), HandoffOutcome::NoListener);
  EXPECT_EQ(calls, 0);

  // A second listener under a name in use is refused, and one that has ended is gone.
  EXPECT_FALSE(HandoffListener::listen(
      key, [](const auto&) { return true; }, &error));
  EXPECT_FALSE(error.empty());
  listener.reset();
  EXPECT_EQ(handOver(key, {"/x"}, 10s), HandoffOutcome::NoListener);
}

TEST(InstanceHandoff, AnInstanceThatCannotAnswerIsReportedAsSuch) {
  const std::string key = uniqueKey("refuses");
  std::string error;
  auto listener = HandoffListener::listen(
      key, [](const auto&) { return false; }, &error);
  ASSERT_TRUE(listener) << error;
  EXPECT_EQ(handOver(key, {"/x"}, 10s), HandoffOutcome::NoAnswer);
}

TEST(InstanceHandoff, AHungInstanceDoesNotHoldTheSenderPastItsBound) {
  const std::string key = uniqueKey("hung");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::string error;
  auto listener = HandoffListener::listen(
      key,
      [released](const auto&) {
        released.wait();
        return true;
      },
      &error);
  ASSERT_TRUE(listener) << error;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(handOver(key, {"/x"}, 300ms), HandoffOutcome::NoAnswer);
  // Far below the minutes of a hang, far above the bound; not a timing measurement.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  release.set_value();
}

}  // namespace
}  // namespace platform
