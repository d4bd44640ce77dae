#pragma once
// How this system names a program's file: "ffmpeg" is "ffmpeg.exe" on Windows.
#include <string>
#include <string_view>

namespace platform {

// The file name of the program called `name`.
std::string programFileName(std::string_view name);

}  // namespace platform
