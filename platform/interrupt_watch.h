#pragma once
// Ctrl+C, and the other signals by which a user ends a program (SIGTERM, SIGHUP), taken on a
// thread of their own rather than in a signal handler, so that the reaction may lock, allocate and
// stop child processes.

#include <atomic>
#include <functional>
#include <thread>

namespace platform {

class InterruptWatch {
 public:
  // Blocks those signals (and SIGPIPE, so that a closed output does not end the program before it
  // has stopped its encoders) in the calling thread, and so in every thread started after it:
  // create it before any other thread. `reaction` runs on the watch's thread for the first such
  // signal. A signal that the program was started with ignored (nohup) stays ignored.
  explicit InterruptWatch(std::function<void(int signal)> reaction);
  // Ends the watch; a reaction under way is finished first.
  ~InterruptWatch();

  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // The signal taken, 0 when none came.
  int signal() const { return signal_; }

 private:
  std::function<void(int)> reaction_;
  std::atomic<int> signal_{0};
  std::atomic<bool> closing_{false};
  int wakeSignal_ = 0;  // one of the watched signals, sent to the watch thread to end it
  std::thread watcher_;
};

}  // namespace platform
