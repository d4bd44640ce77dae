#pragma once
// Windows asks a console program to end by console events, not signals. Only the Windows halves
// of this folder include it.

#ifdef _WIN32

#include <optional>

namespace platform::windows {

// The signal a console event stands for: SIGINT for Ctrl+C and Ctrl+Break, SIGTERM for closing
// the console, logging off and shutting down; nothing for any other event.
std::optional<int> signalOfConsoleEvent(unsigned long event);

// True for the events after which the system ends the process as soon as the handler returns
// (all but Ctrl+C and Ctrl+Break): their handler must not return before the program is done.
bool consoleEventEndsProcess(unsigned long event);

}  // namespace platform::windows

#endif
