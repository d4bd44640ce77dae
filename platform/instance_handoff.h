#pragma once
// A per-user local channel by which a second start of a program hands its command line to the
// instance already running. The channel's name is made from a key (the instance lock's path); it
// lies where only the user can reach it, and each side makes sure the other runs as the same
// user before it trusts it. Paths travel as bytes.
//
// A hand-over holds at most kMostHandoffNames names in at most kMostHandoffBytes bytes (each name
// and one separator byte): far more than a command line gives, and small enough that no sender
// can make the running instance hold more than that at once.
//
// A sender that gives up waiting has not handed anything over: the running instance can take the
// paths only while the sender still waits, so a late answer never adds what the sender's user was
// told was not added.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_lock.h"
#include "platform/native_handle.h"

namespace platform {

constexpr std::size_t kMostHandoffNames = 10000;
constexpr std::size_t kMostHandoffBytes = 16 * 1024 * 1024;

// Where the instance holding the lock at `key` listens, as the system names it. On Linux a socket
// file in the user's runtime folder: $XDG_RUNTIME_DIR when it is the user's alone, else the folder
// /tmp/tarnvox-<uid>, made private to the user. Nothing, with `error` set, when there is no private
// folder to put it in.
std::optional<std::string> handoffChannel(const std::string& key, std::string* error);

// One hand-over waiting for the running instance's answer. Copies share it; the first answer
// counts.
class HandoffRequest {
 public:
  struct Connection;  // the system's side
  explicit HandoffRequest(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}

  // Answers that the paths are taken and gives them (empty names left out): the caller adds them.
  // Nothing when the sender gave up or has gone (its user was told they were not added), or when
  // the request was answered already: the caller then must not add them.
  std::optional<std::vector<std::string>> take();
  // Answers that the paths are not taken.
  void refuse();

 private:
  std::shared_ptr<Connection> connection_;
};

class HandoffListener {
 public:
  // Runs on the listener's own thread for each hand-over; it answers the request there or passes
  // it on. The listener hears the next hand-over once this one is answered or its sender has gone.
  using Receiver = std::function<void(HandoffRequest request)>;

  // Starts listening on behalf of the instance that holds `lock`; only that instance may replace a
  // channel that a killed run left behind. nullptr with `error` set when no channel can be made.
  static std::unique_ptr<HandoffListener> listen(const InstanceLock& lock, Receiver receiver,
                                                 std::string* error);
  // Stops listening and removes the channel; a request not yet answered is dropped.
  ~HandoffListener();

  HandoffListener(const HandoffListener&) = delete;
  HandoffListener& operator=(const HandoffListener&) = delete;

 private:
  struct Channel;  // the system's side
  HandoffListener(std::unique_ptr<Channel> channel, Receiver receiver);
  void serve();
  void serveOne(NativeHandle connection);

  std::unique_ptr<Channel> channel_;
  Receiver receiver_;
  std::thread thread_;
};

enum class HandoffOutcome {
  Taken,           // the running instance answered that it took the paths
  NoListener,      // nothing listens under the key (the instance is gone or started without one)
  NoAnswer,        // something listens but did not take the paths within the bound (hung)
  AnotherUser,     // what listens runs as another user: nothing was sent to it
  TooManyOrLarge,  // more than kMostHandoffNames names or kMostHandoffBytes bytes: none sent
};

// Sends `paths` to the instance listening under `key` and waits at most `bound` for its answer.
// Whatever the outcome, the paths are added only when it is Taken.
HandoffOutcome handOver(const std::string& key, const std::vector<std::string>& paths,
                        std::chrono::milliseconds bound);

}  // namespace platform
