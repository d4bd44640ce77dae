#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace platform
