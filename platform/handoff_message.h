#pragma once
// What a hand-over says, the same on every system: the names, each ended by a NUL byte, and a
// one-byte answer. Only the system halves of the hand-over include it; how a message is framed
// and carried is theirs.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::handoff {

// How long the listener waits for a sender that stops writing half-way.
constexpr std::chrono::milliseconds kSenderBound(5000);
// How long a request may go unanswered while its sender keeps the connection open; a sender of
// this program gives up long before, and one that never does must not hold the listener for ever.
constexpr std::chrono::milliseconds kLongestRequest(60000);

constexpr char kTaken = 'y';
constexpr char kNotTaken = 'n';
constexpr char kTooManyOrLarge = 'l';

// The names, each followed by a NUL byte.
std::string joinedNames(const std::vector<std::string>& paths);

// True when the names fit kMostHandoffNames and kMostHandoffBytes.
bool withinLimits(const std::vector<std::string>& paths);

// The names of a whole message, empty ones left out (no file has an empty name); nothing when the
// message breaks off inside a name.
std::optional<std::vector<std::string>> splitNames(const std::string& message);

// FNV-1a of the texts with a NUL byte between them: the same on every run, so that both sides of
// a hand-over find the same channel name.
std::uint64_t channelHash(const std::vector<std::string_view>& texts);

}  // namespace platform::handoff
