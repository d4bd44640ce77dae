/*
 * Decodes UTF-8 strictly from the front of a byte string. One decoder holds the rules of validity,
 * and the check, the copy for display and the cut all walk the text by the lengths it gives. On
 * malformed bytes the check stops, while the other two go on by a single byte and so still get
 * through the text.
 */
#include "platform/utf8.h"

namespace platform {

std::optional<Utf8Character> firstUtf8Character(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return Utf8Character{lead, 1};
  // C0 and C1 could only start overlong forms; F5 to FF would pass U+10FFFF.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return std::nullopt;
  // The mask keeps the lead byte's payload: for length 3 it is 0x0F, so E8 BD AC starts from 8 and
  // ends as U+8F6C.
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    codePoint = codePoint << 6 | (byte(i) & 0x3F);
  }
  // The second byte's range rules out the overlong three- and four-byte forms, the surrogates and
  // everything past U+10FFFF.
  unsigned char second = byte(1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
    return std::nullopt;
  }
  return Utf8Character{codePoint, length};
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    std::optional<Utf8Character> character = firstUtf8Character(text);
    if (!character) return false;
    text.remove_prefix(character->length);
  }
  return true;
}

std::size_t utf8StepLength(std::string_view text) {
  if (text.empty()) return 0;
  std::optional<Utf8Character> character = firstUtf8Character(text);
  return character ? character->length : 1;
}

std::string utf8ForDisplay(std::string_view text) {
  if (isUtf8(text)) return std::string(text);
  std::string shown;
  while (!text.empty()) {
    if (std::optional<Utf8Character> character = firstUtf8Character(text)) {
      shown.append(text.substr(0, character->length));
      text.remove_prefix(character->length);
    } else {
      shown.append("\xEF\xBF\xBD");
      // Dropping just one byte lets a well-formed character right after a bad byte still be found.
      text.remove_prefix(1);
    }
  }
  return shown;
}

std::string utf8Prefix(std::string_view text, std::size_t bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t step = utf8StepLength(text.substr(end));
    // A character that would pass the limit is left out whole: "aä" cut to 2 bytes gives "a".
    if (end + step > bytes) break;
    end += step;
  }
  return std::string(text.substr(0, end));
}

}  // namespace platform
