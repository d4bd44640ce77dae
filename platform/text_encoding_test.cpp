#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {
namespace {

TEST(Utf8FromGbk, DecodesChineseAndReplacesBrokenBytes) {
  struct Case {
    std::string gbk;
    std::string utf8;
  } cases[] = {
      {"\xD7\xAA\xBB\xBB\xCE\xAA", "转换为"},
      {"ab \xCE\xC4\xBC\xFE x", "ab 文件 x"},
      {"", ""},
      {"\xD7", "\xEF\xBF\xBD"},
      {"\xFF\xD7\xAA", "\xEF\xBF\xBD转"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8FromGbk(c.gbk), c.utf8) << c.utf8;
}

#ifdef _WIN32
// Every character that the system's code page 936 writes, from the whole range of the common CJK
// ideographs and the punctuation around them, reads back as itself.
TEST(Utf8FromGbk, ReadsBackWhatTheSystemWroteInCodePage936) {
  std::wstring text = L"ASCII 0-9, ，。、“”《》【】￥…—";
  for (wchar_t c = 0x4E00; c <= 0x9FA5; ++c) text += c;
  const int size = static_cast<int>(text.size());
  const int length = WideCharToMultiByte(936, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string gbk(static_cast<std::size_t>(length), '\0');
  BOOL replaced = FALSE;
  WideCharToMultiByte(936, 0, text.data(), size, gbk.data(), length, nullptr, &replaced);
  ASSERT_FALSE(replaced);
  std::string utf8(static_cast<std::size_t>(size * 3), '\0');
  utf8.resize(static_cast<std::size_t>(
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), static_cast<int>(utf8.size()),
                          nullptr, nullptr)));
  EXPECT_TRUE(utf8FromGbk(gbk) == utf8);
  // A broken byte in the middle spoils only itself.
  EXPECT_EQ(utf8FromGbk(gbk.substr(0, 11) + "\xFF" + gbk.substr(11, 4)),
            utf8.substr(0, 11) + "\xEF\xBF\xBD" + "，。");
}
#endif

}  // namespace
}  // namespace platform
