#pragma once
// A per-user local channel by which a second start of a program hands its command line to the
// instance already running. The channel's name is made from a key (the instance lock's path); it
// lies where only the user can reach it, and each side makes sure the other runs as the same
// user before it trusts it. Paths travel as bytes.
//
// A hand-over holds at most kMostHandoffNames names in at most kMostHandoffBytes bytes (each name
// and one separator byte): far more than a command line gives, and small enough that no sender
// can make the running instance hold more than that at once.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_lock.h"

namespace platform {

constexpr std::size_t kMostHandoffNames = 10000;
constexpr std::size_t kMostHandoffBytes = 16 * 1024 * 1024;

// Where the instance holding the lock at `key` listens, as the system names it. On Linux a socket
// file in the user's runtime folder: $XDG_RUNTIME_DIR when it is the user's alone, else the folder
// /tmp/tarnvox-<uid>, made private to the user. Nothing, with `error` set, when there is no private
// folder to put it in.
std::optional<std::string> handoffChannel(const std::string& key, std::string* error);

class HandoffListener {
 public:
  // Runs on the listener's own thread for each hand-over; the paths are the bytes sent, empty names
  // left out. Returns whether the running instance answered (false: it could not, within its own
  // bound).
  using Receiver = std::function<bool(const std::vector<std::string>& paths)>;

  // Starts listening on behalf of the instance that holds `lock`; only that instance may replace a
  // channel that a killed run left behind. nullptr with `error` set when no channel can be made.
  static std::unique_ptr<HandoffListener> listen(const InstanceLock& lock, Receiver receiver,
                                                 std::string* error);
  // Stops listening and removes the channel; a hand-over under way is finished first.
  ~HandoffListener();

  HandoffListener(const HandoffListener&) = delete;
  HandoffListener& operator=(const HandoffListener&) = delete;

 private:
  struct Channel;  // the system's side
  HandoffListener(std::unique_ptr<Channel> channel, Receiver receiver);
  void serve();
  void serveOne(int connection);

  std::unique_ptr<Channel> channel_;
  Receiver receiver_;
  std::thread thread_;
};

enum class HandoffOutcome {
  Taken,           // the running instance answered that it took the paths
  NoListener,      // nothing listens under the key (the instance is gone or started without one)
  NoAnswer,        // something listens but gave no answer within the bound (hung)
  AnotherUser,     // what listens runs as another user: nothing was sent to it
  TooManyOrLarge,  // more than kMostHandoffNames names or kMostHandoffBytes bytes: none sent
};

// Sends `paths` to the instance listening under `key` and waits at most `bound` for its answer.
HandoffOutcome handOver(const std::string& key, const std::vector<std::string>& paths,
                        std::chrono::milliseconds bound);

// `path` made absolute against the current folder, its bytes otherwise kept ("." and ".." stay).
std::string absolutePath(const std::string& path);

}  // namespace platform
