/*
 * Checks how lastColumnsOf() shortens text to a column limit.
 */
#include "platform/terminal.h"

#include <gtest/gtest.h>

#include <clocale>

namespace platform {
namespace {

TEST(Terminal, LongLinesKeepTheirEndAndAreCutBetweenCharacters) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  struct Case {
    const char* text;
    int columns;
    const char* fitted;
  };
  // "音乐音乐: 1%" takes 12 columns. A limit of 9 leaves 6 after the dots: 4 for ": 1%" and 2 for one
  // 乐. At 8, the single column left over stays unused.
  for (const Case& line : {
           Case{"a.wav: 42.17%", 13, "a.wav: 42.17%"},
           Case{"/music/a.wav: 42.17%", 13, "...av: 42.17%"},
           Case{"/müsic/ä.wav: 9.5%", 14, "...ä.wav: 9.5%"},  // ä: two bytes, one column
           Case{"音乐音乐: 1%", 9, "...乐: 1%"},              // 乐: two columns
           Case{"音乐音乐: 1%", 8, "...: 1%"},                // never half of one
           Case{"abc", 2, ".."},
       }) {
    EXPECT_EQ(lastColumnsOf(line.text, line.columns), line.fitted) << line.text;
  }
}

}  // namespace
}  // namespace platform
