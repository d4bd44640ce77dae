/*
 * Walks the text one decoded character at a time, copying what can be shown and spelling out the
 * other bytes in hex.
 */
#include "cli/printable_text.h"

#include <cstdio>
#include <optional>

#include "platform/utf8.h"

namespace cli {
namespace {

bool isControl(char32_t codePoint) {
  // U+0080 to U+009F: a terminal may take U+009B as the start of a control sequence.
  return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0);
}

void appendEscaped(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    char escaped[5];
    // Where char is signed, 0x9b without the cast would be passed as a negative int and print as
    // ffffff9b.
    std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
    out += escaped;
  }
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::optional<platform::Utf8Character> character = platform::firstUtf8Character(text);
    // An undecodable byte is taken alone, so decoding resumes at the very next one.
    std::string_view bytes = text.substr(0, character ? character->length : 1);
    if (!character || isControl(character->codePoint)) {
      appendEscaped(out, bytes);
    } else {
      out += bytes;
    }
    text.remove_prefix(bytes.size());
  }
  return out;
}

}  // namespace cli
