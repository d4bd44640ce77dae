#include "platform/terminal.h"

#include <windows.h>

#include <iterator>
#include <optional>

#include "platform/terminal_columns.h"

namespace platform {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

bool inRanges(char32_t codePoint, const CodePointRange* begin, const CodePointRange* end) {
  for (const CodePointRange* range = begin; range != end; ++range)
    if (codePoint >= range->first && codePoint <= range->last) return true;
  return false;
}

// Marks that join the character before them and take no column of their own.
constexpr CodePointRange kJoining[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

// East Asian wide and full-width characters, and the emoji a console draws two columns wide.
constexpr CodePointRange kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xA960, 0xA97F},   {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
};

std::optional<CONSOLE_SCREEN_BUFFER_INFO> standardOutputConsole() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return std::nullopt;
  return info;
}

}  // namespace

// Windows has no wcwidth(); this covers the scripts file names are written in, the way a
// console lays them out.
int terminalColumnsOf(char32_t codePoint) {
  if (inRanges(codePoint, std::begin(kJoining), std::end(kJoining))) return 0;
  if (inRanges(codePoint, std::begin(kWide), std::end(kWide))) return 2;
  return 1;
}

bool standardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

int standardOutputColumns() {
  std::optional<CONSOLE_SCREEN_BUFFER_INFO> console = standardOutputConsole();
  if (!console) return 0;
  // The window's width, not the buffer's: a wider buffer scrolls sideways.
  return console->srWindow.Right - console->srWindow.Left + 1;
}

void useTerminalCharacterSet() {
  // The program writes UTF-8; the console shows it as such only with this code page.
  SetConsoleOutputCP(CP_UTF8);
}

}  // namespace platform
