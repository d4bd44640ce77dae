#pragma once
// What the program needs to know of the terminal it writes to.

#include <string>
#include <string_view>

namespace platform {

// True when standard output is a terminal, where lines can be redrawn in place.
bool standardOutputIsTerminal();

// The width of the terminal on standard output in columns, 0 when unknown.
int standardOutputColumns();

// Makes the terminal's character set known, so that widths of non-ASCII names come out right.
void useTerminalCharacterSet();

// `text` when it takes at most `columns` columns; else "..." and as much of its end as fits,
// cut only between characters (UTF-8), wide characters counting two.
std::string lastColumnsOf(std::string_view text, int columns);

}  // namespace platform
