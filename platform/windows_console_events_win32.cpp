/*
 * Sorts console event numbers by comparing them with the Windows constants, and keeps no state.
 */
#include "platform/windows_console_events.h"

#include <windows.h>

#include <csignal>

namespace platform::windows {

std::optional<int> signalOfConsoleEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return SIGINT;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return SIGTERM;
    default:
      return std::nullopt;
  }
}

bool consoleEventEndsProcess(unsigned long event) {
  // An unknown number, say 99, gives true here, though signalOfConsoleEvent gives nothing for it.
  return event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT;
}

}  // namespace platform::windows
