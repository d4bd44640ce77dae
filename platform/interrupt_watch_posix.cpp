/*
 * Takes ending signals on a thread of its own and turns the first into a call of the reaction. The
 * constructor blocks them in the calling thread, and threads started later inherit that mask, so a
 * watch belongs before other threads: one that leaves a signal unblocked could receive it instead.
 * After the reaction, a positive deadline lets a second signal or the time running out end the
 * process, until the destructor sets closing_ and wakes the thread.
 */
#include "platform/interrupt_watch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

bool startedIgnored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

timespec timespecOf(std::chrono::nanoseconds duration) {
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  return {static_cast<time_t>(seconds.count()), static_cast<long>((duration - seconds).count())};
}

}  // namespace

std::span<const int> InterruptWatch::watchedSignals() {
  return kWatchedSignals;
}

InterruptWatch::InterruptWatch(std::function<void(int signal)> reaction,
                               std::chrono::milliseconds exitDeadline, std::string lastWords)
    : reaction_(std::move(reaction)),
      exitDeadline_(exitDeadline),
      lastWords_(std::move(lastWords)) {
  sigset_t watched;
  sigemptyset(&watched);
  for (int signal : kWatchedSignals) {
    // A signal already ignored, as SIGHUP is under nohup, stays ignored.
    if (startedIgnored(signal)) continue;
    sigaddset(&watched, signal);
    if (wakeSignal_ == 0) wakeSignal_ = signal;
  }
  sigset_t blocked = watched;
  // Blocked but not watched: a write to a closed pipe then fails with EPIPE instead of ending the
  // process.
  sigaddset(&blocked, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  if (wakeSignal_ == 0) return;
  watcher_ = std::thread([this, watched] { watch(&watched); });
}

void InterruptWatch::watch(const void* watchedSet) {
  const sigset_t& watched = *static_cast<const sigset_t*>(watchedSet);
  int signal = 0;
  while (sigwait(&watched, &signal) != 0) {
  }
  if (closing_) return;
  signal_ = signal;
  reaction_(signal);

  if (exitDeadline_.count() <= 0) {
    // Without a deadline a signal is taken once: later ones are consumed until the watch ends.
    while (!closing_) sigwait(&watched, &signal);
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + exitDeadline_;
  for (;;) {
    // Worked out anew each round, so an interrupted wait does not extend the deadline; never
    // negative, which sigtimedwait would reject.
    auto left = std::max(deadline - std::chrono::steady_clock::now(),
                         std::chrono::steady_clock::duration::zero());
    timespec wait = timespecOf(left);
    int next = sigtimedwait(&watched, nullptr, &wait);
    bool timedOut = next < 0 && errno == EAGAIN;
    if (closing_) return;
    // A second signal, or the deadline passed with the program still there.
    if (next > 0 || timedOut) endProgram();
  }
}

void InterruptWatch::endProgram() const {
  // Only calls that are safe while other threads may hold any lock.
  if (!lastWords_.empty()) (void)!write(STDERR_FILENO, lastWords_.data(), lastWords_.size());
  // The shell's convention: SIGTERM, 15, gives 143.
  _exit(128 + signal_);
}

InterruptWatch::~InterruptWatch() {
  if (!watcher_.joinable()) return;
  closing_ = true;
  // Sent after closing_ is set, so the woken thread does not take it for a real signal.
  pthread_kill(watcher_.native_handle(), wakeSignal_);
  watcher_.join();
}

}  // namespace platform
