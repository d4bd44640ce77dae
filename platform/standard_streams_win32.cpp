#include "platform/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// The bytes go through the handles themselves, so no CRLF translation or code page touches them;
// the C runtime's streams are switched to binary as well, so that a write through them in between
// cannot turn a '\n' of the protocol into "\r\n".
void useBinaryStreams() {
  static std::once_flag once;
  std::call_once(once, [] {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
  });
}

}  // namespace

std::size_t readStandardInput(char* buffer, std::size_t capacity) {
  useBinaryStreams();
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
  DWORD got = 0;
  // A pipe whose writer has gone fails with ERROR_BROKEN_PIPE: that is its end, as 0 is.
  if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, wanted, &got, nullptr)) return 0;
  return got;
}

bool writeStandardOutput(std::string_view bytes) {
  useBinaryStreams();
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(output, bytes.data(), wanted, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace platform
