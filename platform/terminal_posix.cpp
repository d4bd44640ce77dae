/*
 * Answers the terminal questions through wcwidth, isatty and ioctl; the widths depend on the
 * locale that useTerminalCharacterSet() sets.
 */
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>

#include "platform/terminal_columns.h"

namespace platform {

int terminalColumnsOf(char32_t codePoint) {
  const int width = wcwidth(static_cast<wchar_t>(codePoint));
  // wcwidth gives -1 for unprintable characters, which would shrink a line's total.
  return width < 0 ? 1 : width;
}

bool standardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

int standardOutputColumns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void useTerminalCharacterSet() {
  std::setlocale(LC_CTYPE, "");
}

}  // namespace platform
