#pragma once
// Text at the Windows API: UTF-16 there, UTF-8 everywhere else in the program; and the system's
// own words for an error. Only the Windows halves of this folder include it.

#ifdef _WIN32

#include <string>
#include <string_view>

namespace platform::windows {

std::wstring wideFromUtf8(std::string_view text);
// Unpaired surrogates (possible in a Windows file name) become U+FFFD.
std::string utf8FromWide(std::wstring_view text);

// The system's message for an error code from GetLastError(), in UTF-8, without a line break at
// its end; the number when the system has no message for it.
std::string errorText(unsigned long code);
// errorText(GetLastError()).
std::string lastErrorText();

}  // namespace platform::windows

#endif
