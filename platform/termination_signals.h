#pragma once
// SIGTERM, SIGHUP and SIGINT, by which the desktop, a closed terminal or a user asks a program
// to end, caught by a handler that only writes to a pipe; the reaction runs on a thread of its
// own. Unlike a blocked-signal watch this holds however many threads a toolkit has started
// before it, so a windowed program can install it once its toolkit runs.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace platform {

class TerminationSignals {
 public:
  static std::span<const int> caughtSignals();

  // `reaction` runs on the watch's thread for the first such signal; it should hand the work to
  // where it belongs and return. A second such signal, or the watch still living `exitDeadline`
  // after the reaction returned, ends the program at once with status 128 + the first signal;
  // the deadline's end first writes `lastWords` to standard error, since it means the program
  // hung. A signal that the program was started with ignored (nohup) stays ignored. One at a
  // time.
  TerminationSignals(std::function<void(int signal)> reaction,
                     std::chrono::milliseconds exitDeadline, std::string lastWords = "");
  // Puts the earlier handlers back; a reaction under way is finished first.
  ~TerminationSignals();

  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  void watch();

  std::function<void(int)> reaction_;
  const std::chrono::milliseconds exitDeadline_;
  const std::string lastWords_;
  std::mutex mutex_;
  std::condition_variable closed_;
  bool closing_ = false;
  std::thread watcher_;
};

}  // namespace platform
