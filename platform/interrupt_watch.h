#pragma once
// The signals by which a user or the system asks a program to end (Ctrl+C, SIGTERM, SIGHUP,
// SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM), taken on a thread of their own rather than in a signal
// handler, so that the reaction may lock, allocate and stop child processes.

#include <atomic>
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <thread>

namespace platform {

class InterruptWatch {
 public:
  // The signals watched: each would otherwise end the program at once, leaving its encoders'
  // partial files behind.
  static std::span<const int> watchedSignals();

  // Blocks the watched signals (and SIGPIPE, so that a closed output does not end the program
  // before it has stopped its encoders) in the calling thread, and so in every thread started
  // after it: create it before any other thread. `reaction` runs on the watch's thread for the
  // first such signal. A signal that the program was started with ignored (nohup) stays ignored.
  //
  // With an `exitDeadline`, the program must not hang on after a signal: when the watch still
  // lives that long after the reaction has returned, or when a second signal comes, the program
  // writes `lastWords` to standard error and ends at once with status 128 + the first signal.
  explicit InterruptWatch(std::function<void(int signal)> reaction,
                          std::chrono::milliseconds exitDeadline = std::chrono::milliseconds(0),
                          std::string lastWords = "");
  // Ends the watch; a reaction under way is finished first.
  ~InterruptWatch();

  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // The signal taken, 0 when none came.
  int signal() const { return signal_; }

 private:
  void watch(const void* watchedSet);
  [[noreturn]] void endProgram() const;

  std::function<void(int)> reaction_;
  const std::chrono::milliseconds exitDeadline_;
  const std::string lastWords_;
  std::atomic<int> signal_{0};
  std::atomic<bool> closing_{false};
  int wakeSignal_ = 0;  // one of the watched signals, sent to the watch thread to end it
  std::thread watcher_;
};

}  // namespace platform
