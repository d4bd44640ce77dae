/*
 * Turns the first caught signal into one call of the reaction on a separate thread. The
 * constructor opens a pipe, installs the handler and starts the thread, which blocks reading the
 * pipe until the handler writes a signal number or the destructor writes zero. A signal handler
 * receives no object, so pipe, first signal and earlier actions are file-level state, which a
 * second watch alive at once would overwrite.
 */
#include "platform/termination_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

constexpr int kCaughtSignals[] = {SIGTERM, SIGHUP, SIGINT};

// What the handler may touch: plain descriptors and an atomic, nothing that locks or allocates.
int signalPipeRead = -1;
int signalPipeWrite = -1;
std::atomic<int> firstSignal{0};
struct sigaction previousActions[std::size(kCaughtSignals)];
bool caught[std::size(kCaughtSignals)];

void onSignal(int signal) {
  int expected = 0;
  // A failed exchange loads the stored signal into `expected`: SIGTERM followed by SIGHUP exits
  // with 128 + 15 = 143.
  if (!firstSignal.compare_exchange_strong(expected, signal)) _exit(128 + expected);
  const unsigned char byte = static_cast<unsigned char>(signal);
  // The interrupted code may be about to read errno, which write() can change.
  const int savedErrno = errno;
  (void)!write(signalPipeWrite, &byte, 1);
  errno = savedErrno;
}

bool startedIgnored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

std::span<const int> TerminationSignals::caughtSignals() {
  return kCaughtSignals;
}

TerminationSignals::TerminationSignals(std::function<void(int signal)> reaction,
                                       std::chrono::milliseconds exitDeadline,
                                       std::string lastWords)
    : reaction_(std::move(reaction)),
      exitDeadline_(exitDeadline),
      lastWords_(std::move(lastWords)) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  signalPipeRead = ends[0];
  signalPipeWrite = ends[1];
  // Cleared before any handler is installed; a value left by an earlier watch would make the next
  // first signal exit at once.
  firstSignal = 0;
  for (size_t i = 0; i < std::size(kCaughtSignals); ++i) {
    caught[i] = !startedIgnored(kCaughtSignals[i]);
    if (!caught[i]) continue;
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kCaughtSignals[i], &action, &previousActions[i]);
  }
  watcher_ = std::thread([this] { watch(); });
}

void TerminationSignals::watch() {
  unsigned char byte = 0;
  for (;;) {
    ssize_t got = read(signalPipeRead, &byte, 1);
    if (got == 1) break;
    if (got < 0 && errno == EINTR) continue;
    return;
  }
  // Zero is what the destructor writes to end the watch.
  if (byte == 0) return;
  const int signal = byte;
  reaction_(signal);
  std::unique_lock lock(mutex_);
  // The predicate is checked before waiting, so a close announced while the reaction ran is not
  // missed.
  if (closed_.wait_for(lock, exitDeadline_, [this] { return closing_; })) return;
  (void)!write(STDERR_FILENO, lastWords_.data(), lastWords_.size());
  _exit(128 + signal);
}

TerminationSignals::~TerminationSignals() {
  if (!watcher_.joinable()) return;
  for (size_t i = 0; i < std::size(kCaughtSignals); ++i) {
    if (caught[i]) sigaction(kCaughtSignals[i], &previousActions[i], nullptr);
  }
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  closed_.notify_all();
  const unsigned char stop = 0;
  (void)!write(signalPipeWrite, &stop, 1);
  // A signal byte queued before the zero is read first, so its reaction still runs before the join
  // returns.
  watcher_.join();
  close(signalPipeRead);
  close(signalPipeWrite);
  signalPipeRead = signalPipeWrite = -1;
}

}  // namespace platform
