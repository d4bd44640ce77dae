#pragma once
// The program's standard input and output as byte streams, for a program that another one drives
// through pipes: no buffering that would hold back a line the other side waits for.

#include <cstddef>
#include <string_view>

namespace platform {

// Blocks until input arrives; the number of bytes read (at most `capacity`), 0 at its end.
std::size_t readStandardInput(char* buffer, std::size_t capacity);

// Writes all of `bytes` at once; false when the reader has gone.
bool writeStandardOutput(std::string_view bytes);

}  // namespace platform
