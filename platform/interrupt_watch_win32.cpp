#include "platform/interrupt_watch.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <optional>

#include "platform/windows_console_events.h"

// Windows asks a console program to end by console events, not signals: Ctrl+C and Ctrl+Break
// come as SIGINT, closing the console, logging off and shutting down as SIGTERM. The system runs
// the handler on a thread of its own, which only hands the event to the watch's thread. For the
// closing events the process ends as soon as the handler returns, so that handler never returns:
// the program ends itself once the reaction has stopped its encoders and removed their partial
// files (or the deadline ends it), and Windows' own timeout is the last bound. Windows has no
// SIGPIPE to block: a write to a closed pipe fails instead. A console program started with Ctrl+C
// ignored cannot be told from here, so Ctrl+C is always taken.

namespace platform {
namespace {

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM};

// What the handler may touch: events and atomics, made once and never closed, as a handler may
// still be running while a watch ends.
std::atomic<int> lastSignal{0};
HANDLE arrivedEvent() {
  static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  return event;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  const std::optional<int> signal = windows::signalOfConsoleEvent(event);
  if (!signal) return FALSE;
  lastSignal = *signal;
  SetEvent(arrivedEvent());
  if (!windows::consoleEventEndsProcess(event)) return TRUE;
  for (;;) Sleep(INFINITE);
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
  if (!arrivedEvent()) return;
  ResetEvent(arrivedEvent());
  if (!SetConsoleCtrlHandler(&onConsoleEvent, TRUE)) return;
  wakeSignal_ = SIGINT;
  watcher_ = std::thread([this] { watch(nullptr); });
}

void InterruptWatch::watch(const void*) {
  WaitForSingleObject(arrivedEvent(), INFINITE);
  if (closing_) return;
  signal_ = lastSignal.load();
  reaction_(signal_);

  if (exitDeadline_.count() <= 0) {
    // Without a deadline an event is taken once: later ones are let pass until the watch ends.
    while (!closing_) WaitForSingleObject(arrivedEvent(), INFINITE);
    return;
  }
  WaitForSingleObject(arrivedEvent(),
                      static_cast<DWORD>(std::min<long long>(exitDeadline_.count(), INFINITE - 1)));
  if (closing_) return;
  // A second event, or the deadline passed with the program still there.
  endProgram();
}

void InterruptWatch::endProgram() const {
  if (!lastWords_.empty()) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), lastWords_.data(),
              static_cast<DWORD>(lastWords_.size()), &written, nullptr);
  }
  // At once, whatever the program's other threads hold.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(128 + signal_));
  for (;;) Sleep(INFINITE);
}

InterruptWatch::~InterruptWatch() {
  if (!watcher_.joinable()) return;
  SetConsoleCtrlHandler(&onConsoleEvent, FALSE);
  closing_ = true;
  SetEvent(arrivedEvent());
  watcher_.join();
}

}  // namespace platform
