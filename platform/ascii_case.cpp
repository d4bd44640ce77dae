/*
 * Compares text byte by byte through asciiLower, without consulting the locale.
 */
#include "platform/ascii_case.h"

#include <algorithm>

namespace platform {
namespace {

bool sameIgnoringAsciiCase(char a, char b) {
  return asciiLower(a) == asciiLower(b);
}

}  // namespace

char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Sizes are compared first, since std::equal takes no end for `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameIgnoringAsciiCase);
}

bool lessIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Where char is signed, bytes from 0x80 up would otherwise sort before the letters.
    return static_cast<unsigned char>(asciiLower(x)) < static_cast<unsigned char>(asciiLower(y));
  });
}

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  // The size check keeps std::equal from reading past `text`.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), sameIgnoringAsciiCase);
}

}  // namespace platform
