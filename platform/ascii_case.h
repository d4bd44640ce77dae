#pragma once
// Letter case in the ASCII range only: names in INI files and preset names compare this way
// whatever the user's locale, and bytes of other characters are left as they are.

#include <string_view>

namespace platform {

// 'A' to 'Z' as 'a' to 'z'; every other byte unchanged.
char asciiLower(char c);

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b);

// Byte order (bytes taken as unsigned) after asciiLower.
bool lessIgnoringAsciiCase(std::string_view a, std::string_view b);

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

}  // namespace platform
