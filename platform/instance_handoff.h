#pragma once
// A per-user local channel by which a second start of a program hands its command line to the
// instance already running: an abstract unix socket whose name is made from a key (the instance
// lock's path) and the user id; only processes of the same user are heard. Paths travel as bytes.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class HandoffListener {
 public:
  // Runs on the listener's own thread for each hand-over; the paths are exactly the bytes sent.
  // Returns whether the running instance answered (false: it could not, within its own bound).
  using Receiver = std::function<bool(const std::vector<std::string>& paths)>;

  // Starts listening under `key`; nullptr with `error` set when the name is taken or no socket
  // can be made.
  static std::unique_ptr<HandoffListener> listen(const std::string& key, Receiver receiver,
                                                 std::string* error);
  // Stops listening; a hand-over under way is finished first.
  ~HandoffListener();

  HandoffListener(const HandoffListener&) = delete;
  HandoffListener& operator=(const HandoffListener&) = delete;

 private:
  HandoffListener(int socket, int wakeRead, int wakeWrite, Receiver receiver);
  void serve();
  void serveOne(int connection);

  int socket_;
  int wakeRead_;
  int wakeWrite_;
  Receiver receiver_;
  std::thread thread_;
};

enum class HandoffOutcome {
  Taken,       // the running instance answered that it took the paths
  NoListener,  // nothing listens under the key (the instance is gone or started without one)
  NoAnswer,    // something listens but gave no answer within the bound (hung)
};

// Sends `paths` to the instance listening under `key` and waits at most `bound` for its answer.
HandoffOutcome handOver(const std::string& key, const std::vector<std::string>& paths,
                        std::chrono::milliseconds bound);

}  // namespace platform
