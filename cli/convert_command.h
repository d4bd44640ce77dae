#pragma once
// The whole of tarnvox-convert behind main().

#include <string>
#include <vector>

namespace cli {

// Exit statuses.
inline constexpr int kAllConverted = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kBadArguments = 2;
inline constexpr int kInterruptedBase = 128;  // + the signal's number: 130 for Ctrl+C

// Runs the program with `arguments` (without its name); returns the exit status.
int runConvertCommand(const std::vector<std::string>& arguments);

}  // namespace cli
