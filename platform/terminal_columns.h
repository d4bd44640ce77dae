#pragma once
// How many columns a terminal gives one character: each system's half answers it.

namespace platform {

// 0 for a joining mark, 2 for a wide character (CJK), 1 for the rest and for what the system
// does not know.
int terminalColumnsOf(char32_t codePoint);

}  // namespace platform
