#include "platform/terminal.h"

#include <optional>
#include <vector>

#include "platform/terminal_columns.h"
#include "platform/utf8.h"

namespace platform {
namespace {

struct Character {
  std::size_t begin;  // byte position in the text
  int columns;
};

// The text's UTF-8 characters; a byte that starts none counts as a character of its own, one
// column wide, as terminals show it as one replacement sign.
std::vector<Character> charactersOf(std::string_view text) {
  std::vector<Character> characters;
  for (std::size_t at = 0; at < text.size();) {
    std::optional<Utf8Character> character = firstUtf8Character(text.substr(at));
    characters.push_back({at, character ? terminalColumnsOf(character->codePoint) : 1});
    at += character ? character->length : 1;
  }
  return characters;
}

}  // namespace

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
