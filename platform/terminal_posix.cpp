#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cwchar>
#include <vector>

namespace platform {
namespace {

struct Character {
  std::size_t begin;  // byte position in the text
  int columns;
};

// The text's characters from its UTF-8 lead bytes; a stray byte counts as a character of its own.
std::vector<Character> charactersOf(std::string_view text) {
  std::vector<Character> characters;
  for (std::size_t at = 0; at < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead < 0x80         ? 1
                         : lead >> 5 == 0x6  ? 2
                         : lead >> 4 == 0xE  ? 3
                         : lead >> 3 == 0x1E ? 4
                                             : 1;
    if (at + length > text.size()) length = 1;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) code = code << 6 | (text[at + i] & 0x3F);
    int width = wcwidth(static_cast<wchar_t>(code));
    characters.push_back({at, width < 0 ? 1 : width});
    at += length;
  }
  return characters;
}

}  // namespace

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

std::string lastColumnsOf(std::string_view text, int columns) {
  std::vector<Character> characters = charactersOf(text);
  int total = 0;
  for (const Character& character : characters) total += character.columns;
  if (total <= columns) return std::string(text);

  constexpr std::string_view kCut = "...";
  int room = columns - static_cast<int>(kCut.size());
  if (room <= 0) return std::string(kCut.substr(0, columns > 0 ? columns : 0));
  std::size_t begin = text.size();
  for (auto character = characters.rbegin(); character != characters.rend(); ++character) {
    if (character->columns > room) break;
    room -= character->columns;
    begin = character->begin;
  }
  return std::string(kCut) + std::string(text.substr(begin));
}

}  // namespace platform
