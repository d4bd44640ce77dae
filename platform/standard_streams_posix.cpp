/*
 * Moves bytes straight through the standard descriptors, repeating calls that a signal interrupts
 * and writes that take only part.
 */
#include "platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

std::size_t readStandardInput(char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t count = ::read(STDIN_FILENO, buffer, capacity);
    if (count >= 0) return static_cast<std::size_t>(count);
    // Other failures end the input too: the caller sees the same 0 either way.
    if (errno != EINTR) return 0;
  }
}

bool writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace platform
