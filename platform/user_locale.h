#pragma once
// The locale the user's desktop asks messages to be shown in.

#include <string>

namespace platform {

// The locale name that governs messages, as the C library picks it: LC_ALL, then LC_MESSAGES, then
// LANG, the first that is set and not empty (e.g. "zh_CN.UTF-8"); empty when none is.
std::string messagesLocaleName();

}  // namespace platform
