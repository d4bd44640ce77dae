/*
 * Packs a list of names into one message and unpacks it again, checks a list against the size
 * limits, and hashes texts into a channel number. All four are plain functions of their arguments
 * and keep no state.
 */
#include "platform/handoff_message.h"

#include "platform/instance_handoff.h"

namespace platform::handoff {

std::string joinedNames(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) {
    names += path;
    names += '\0';
  }
  return names;
}

bool withinLimits(const std::vector<std::string>& paths) {
  std::size_t bytes = 0;
  // The 1 is the closing NUL, so "a.wav" counts as 6 bytes, just as joinedNames() writes it.
  for (const std::string& path : paths) bytes += path.size() + 1;
  return paths.size() <= kMostHandoffNames && bytes <= kMostHandoffBytes;
}

std::optional<std::vector<std::string>> splitNames(const std::string& message) {
  // An empty message passes and gives an empty list; "a\0b" is refused.
  if (!message.empty() && message.back() != '\0') return std::nullopt;
  std::vector<std::string> paths;
  std::size_t start = 0;
  for (std::size_t end; (end = message.find('\0', start)) != std::string::npos; start = end + 1) {
    if (end > start) paths.push_back(message.substr(start, end - start));
  }
  return paths;
}

std::uint64_t channelHash(const std::vector<std::string_view>& texts) {
  std::uint64_t hash = 14695981039346656037ull;
  auto add = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (std::size_t index = 0; index < texts.size(); ++index) {
    // Without the separator {"ab", "c"} and {"a", "bc"} would hash alike.
    if (index > 0) add('\0');
    for (unsigned char byte : texts[index]) add(byte);
  }
  return hash;
}

}  // namespace platform::handoff
