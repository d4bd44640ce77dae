#include "platform/ascii_case.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(equalIgnoringAsciiCase("Destina", "DESTINA"));
  EXPECT_TRUE(equalIgnoringAsciiCase("mp3 cd quality(128 kbps)", "MP3 CD Quality(128 Kbps)"));
  EXPECT_FALSE(equalIgnoringAsciiCase("Ä", "ä"));  // other characters keep their case
  EXPECT_FALSE(equalIgnoringAsciiCase("[", "{"));  // '[' is 'Z' + 1, not a letter
  EXPECT_FALSE(equalIgnoringAsciiCase("ab", "abc"));
  EXPECT_TRUE(equalIgnoringAsciiCase("", ""));
}

TEST(AsciiCase, OrdersAndMatchesPrefixesAfterFolding) {
  EXPECT_TRUE(lessIgnoringAsciiCase("aiff", "MP3"));
  EXPECT_FALSE(lessIgnoringAsciiCase("MP3", "aiff"));
  EXPECT_FALSE(lessIgnoringAsciiCase("Ogg", "oGG"));
  EXPECT_TRUE(lessIgnoringAsciiCase("mp3", "mp3 cd"));
  EXPECT_TRUE(lessIgnoringAsciiCase("zz", "é"));  // bytes past ASCII sort after it
  EXPECT_FALSE(lessIgnoringAsciiCase("Z", "_"));  // 'Z' is below '_', but 'z' is above it

  EXPECT_TRUE(startsWithIgnoringAsciiCase("MP3 CD Quality(128 Kbps)", "mp3 cd"));
  EXPECT_TRUE(startsWithIgnoringAsciiCase("OGG", ""));
  EXPECT_FALSE(startsWithIgnoringAsciiCase("MP", "mp3"));
  EXPECT_FALSE(startsWithIgnoringAsciiCase("AIFF", "mp3"));
}

}  // namespace
}  // namespace platform
