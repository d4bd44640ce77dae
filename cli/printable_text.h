#pragma once
// Text from outside the program (file names, the encoder's words) made safe for a terminal: a
// control character in a name must not move the cursor, retitle the window or clear the screen.

#include <string>
#include <string_view>

namespace cli {

// `text` with every control character (C0, DEL and the UTF-8 forms of C1) and every byte that is
// not part of a UTF-8 character written as "\xNN", e.g. ESC as "\x1b"; the rest as it is.
std::string printable(std::string_view text);

}  // namespace cli
