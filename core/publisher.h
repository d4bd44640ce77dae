#pragma once
// One message type sent to whoever subscribed: the way the batch tells its fronts what happened,
// so that a new kind of news changes the message and its readers, never a row of forwarding
// methods. A subscription ends when its handle goes, also after the publisher has gone.

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace core {

// Ends its subscription when destroyed or reset.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
  Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      end_ = std::exchange(other.end_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (end_) std::exchange(end_, nullptr)();
  }

 private:
  std::function<void()> end_;
};

// Publishes from any thread; subscribers are called in the order they subscribed, one message at
// a time, on the publishing thread. A subscriber must not subscribe or end a subscription from
// inside its call.
template <typename Message>
class Publisher {
 public:
  using Subscriber = std::function<void(const Message&)>;

  [[nodiscard]] Subscription subscribe(Subscriber subscriber) {
    std::lock_guard lock(state_->mutex);
    const std::uint64_t id = state_->nextId++;
    state_->subscribers.push_back({id, std::move(subscriber)});
    return Subscription([weak = std::weak_ptr<State>(state_), id] {
      if (std::shared_ptr<State> state = weak.lock()) {
        std::lock_guard lock(state->mutex);
        std::erase_if(state->subscribers, [id](const Entry& entry) { return entry.id == id; });
      }
    });
  }

  // Held while the subscribers run, so that messages from several threads reach each subscriber
  // whole and in one order, and an ended subscription is never called afterwards.
  void publish(const Message& message) const {
    std::lock_guard lock(state_->mutex);
    for (const Entry& entry : state_->subscribers) entry.subscriber(message);
  }

 private:
  struct Entry {
    std::uint64_t id;
    Subscriber subscriber;
  };
  struct State {
    std::mutex mutex;
    std::vector<Entry> subscribers;
    std::uint64_t nextId = 0;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace core
