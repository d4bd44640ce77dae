#pragma once
// Reading UTF-8 one character at a time. Every part of the program that walks UTF-8 text (cutting
// a value to a buffer, measuring a terminal line, telling UTF-8 from GBK) goes through here, so
// that all of them agree on what a well-formed character is.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Utf8Character {
  char32_t codePoint;
  std::size_t length;  // in bytes, 1 to 4
};

// The character at the start of `text`; nothing when `text` is empty or no well-formed character
// starts there: a continuation or stray byte, an overlong form, a surrogate, a code point past
// U+10FFFF, or a sequence cut short.
std::optional<Utf8Character> firstUtf8Character(std::string_view text);

// True when the whole of `text` is well-formed UTF-8.
bool isUtf8(std::string_view text);

// The bytes a walk over text that may not be UTF-8 takes as one character at the start of `text`:
// the length of a well-formed character, else 1 (a byte on its own). 0 for an empty text.
std::size_t utf8StepLength(std::string_view text);

// `text` as well-formed UTF-8 for showing: every byte that starts no well-formed character becomes
// U+FFFD. A file name that is not UTF-8 is shown this way while its bytes stay what the program
// uses.
std::string utf8ForDisplay(std::string_view text);

// `text` cut to at most `bytes` bytes, never inside a UTF-8 character.
std::string utf8Prefix(std::string_view text, std::size_t bytes);

}  // namespace platform
