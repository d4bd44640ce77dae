#include "platform/interrupt_watch.h"

#include <pthread.h>
#include <signal.h>

namespace platform {
namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool startedIgnored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void(int signal)> reaction)
    : reaction_(std::move(reaction)) {
  sigset_t watched;
  sigemptyset(&watched);
  for (int signal : kInterruptSignals) {
    if (startedIgnored(signal)) continue;
    sigaddset(&watched, signal);
    if (wakeSignal_ == 0) wakeSignal_ = signal;
  }
  sigset_t blocked = watched;
  sigaddset(&blocked, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  if (wakeSignal_ == 0) return;

  watcher_ = std::thread([this, watched] {
    for (;;) {
      int signal = 0;
      if (sigwait(&watched, &signal) != 0 || closing_) return;
      if (signal_ == 0) {
        signal_ = signal;
        reaction_(signal);
      }
    }
  });
}

InterruptWatch::~InterruptWatch() {
  if (!watcher_.joinable()) return;
  closing_ = true;
  pthread_kill(watcher_.native_handle(), wakeSignal_);
  watcher_.join();
}

}  // namespace platform
