#pragma once
// Windows hands a program one command line, which the program splits into its arguments itself
// (CommandLineToArgvW, or the C runtime by the same rules). Only the Windows halves of this folder
// and their tests include it.

#ifdef _WIN32

#include <string>
#include <vector>

namespace platform::windows {

// The command line that those rules split back into exactly `arguments`, whatever quotes, blanks,
// backslashes or leading dashes they hold. The first is the program's name, which the rules read
// without backslash escapes and which cannot hold a quote.
std::wstring commandLineOf(const std::vector<std::string>& arguments);

}  // namespace platform::windows

#endif
