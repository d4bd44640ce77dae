#pragma once
// What the system hands out for an open file, pipe or process: a descriptor on Linux, a HANDLE
// on Windows. Only the system-specific halves of this folder look inside one.
#include <cstdint>

namespace platform {

#ifdef _WIN32
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

}  // namespace platform
