#include "platform/termination_signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <optional>

#include "platform/windows_console_events.h"

// Windows asks a console program to end by console events, not signals: Ctrl+C and Ctrl+Break
// come as SIGINT, closing the console, logging off and shutting down as SIGTERM. The system runs
// the handler on a thread of its own, which only hands the event on. For the closing events the
// process ends as soon as the handler returns, so that handler never returns: the program ends
// itself once the reaction has stopped its work (or the deadline ends it), and Windows' own
// timeout is the last bound. A console program started with Ctrl+C ignored cannot be told from
// here, so Ctrl+C is always taken.

namespace platform {
namespace {

constexpr int kCaughtSignals[] = {SIGTERM, SIGINT};

// What the handler may touch: an event and atomics. The event is made once and never closed, as
// a handler may still be running while a watch ends.
std::atomic<int> firstSignal{0};
HANDLE signalledEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// Ends the program at once, whatever its other threads hold.
[[noreturn]] void endAtOnce(int signal) {
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + signal));
  for (;;) Sleep(INFINITE);
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  const std::optional<int> signal = windows::signalOfConsoleEvent(event);
  if (!signal) return FALSE;
  int expected = 0;
  if (!firstSignal.compare_exchange_strong(expected, *signal)) endAtOnce(expected);
  SetEvent(signalledEvent());
  if (!windows::consoleEventEndsProcess(event)) return TRUE;
  for (;;) Sleep(INFINITE);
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
  if (!signalledEvent()) return;
  ResetEvent(signalledEvent());
  firstSignal = 0;
  if (!SetConsoleCtrlHandler(&onConsoleEvent, TRUE)) return;
  watcher_ = std::thread([this] { watch(); });
}

void TerminationSignals::watch() {
  WaitForSingleObject(signalledEvent(), INFINITE);
  // The destructor sets the event without a signal to end the watch.
  const int signal = firstSignal;
  if (signal == 0) return;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return;
  }
  reaction_(signal);
  std::unique_lock lock(mutex_);
  if (closed_.wait_for(lock, exitDeadline_, [this] { return closing_; })) return;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), lastWords_.data(),
            static_cast<DWORD>(lastWords_.size()), &written, nullptr);
  endAtOnce(signal);
}

TerminationSignals::~TerminationSignals() {
  if (!watcher_.joinable()) return;
  SetConsoleCtrlHandler(&onConsoleEvent, FALSE);
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  closed_.notify_all();
  SetEvent(signalledEvent());
  watcher_.join();
}

}  // namespace platform
