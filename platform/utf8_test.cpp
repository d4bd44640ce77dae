#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

TEST(FirstUtf8Character, DecodesWellFormedCharactersOnly) {
  struct Case {
    std::string text;
    std::optional<char32_t> codePoint;  // nothing: no character starts the text
    std::size_t length;
  } cases[] = {
      {"a", U'a', 1},
      {"ä.wav", U'ä', 2},
      {"转换", U'转', 3},
      {"\xF0\x9F\x8E\xB5", U'\U0001F3B5', 4},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"", std::nullopt, 0},
      {"\x80", std::nullopt, 0},              // a continuation byte on its own
      {"\xC0\x80", std::nullopt, 0},          // overlong NUL
      {"\xE0\x80\xAF", std::nullopt, 0},      // overlong '/'
      {"\xF0\x80\x80\xAF", std::nullopt, 0},  // overlong '/'
      {"\xED\xA0\x80", std::nullopt, 0},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", std::nullopt, 0},  // no such lead byte
      {"\xE8\xBD", std::nullopt, 0},          // cut short
      {"\xE8"
       "a\x80",
       std::nullopt, 0},                   // a lead byte without its continuation
      {"\xD7\xAA\xBB\xBB", U'\u05EA', 2},  // GBK bytes may happen to look like UTF-8
  };
  for (const Case& c : cases) {
    std::optional<Utf8Character> character = firstUtf8Character(c.text);
    ASSERT_EQ(character.has_value(), c.codePoint.has_value()) << c.text;
    if (!character) {
      EXPECT_EQ(utf8StepLength(c.text), c.text.empty() ? 0u : 1u) << c.text;
      continue;
    }
    EXPECT_EQ(character->codePoint, *c.codePoint) << c.text;
    EXPECT_EQ(character->length, c.length) << c.text;
    EXPECT_EQ(utf8StepLength(c.text), c.length) << c.text;
  }
}

TEST(IsUtf8, TellsUtf8FromGbk) {
  EXPECT_TRUE(isUtf8(""));
  EXPECT_TRUE(isUtf8("Save 文件 ä"));
  EXPECT_FALSE(isUtf8("Save \xCE\xC4\xBC\xFE"));     // "文件" in GBK
  EXPECT_FALSE(isUtf8("\xD7\xAA\xBB\xBB\xCE\xAA"));  // "转换为" in GBK
  EXPECT_FALSE(isUtf8("ok\xE8\xBD"));                // cut inside the last character
}

}  // namespace
TEST(Utf8ForDisplay, ReplacesEachByteThatStartsNoCharacter) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Chanson 文件.wav", "Chanson 文件.wav"},
      {"caf\xE9.wav", "caf\uFFFD.wav"},  // Latin-1
      {"\xFF\xFE x", "\uFFFD\uFFFD x"},
      {"ok\xE8\xBD", "ok\uFFFD\uFFFD"},  // cut inside the last character
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8ForDisplay(c.text), c.shown) << c.text;
}

}  // namespace platform
