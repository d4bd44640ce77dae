/*
 * Checks that a file name is whatever follows the last slash, so a path ending in a slash gives an
 * empty name and a bare name comes back unchanged.
 */
#include "ui/mainwindow/file_list_batch_view.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(FileNameOf, TheLastPartOfAPath) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/music/live set.wav", "live set.wav"},
      {"/music/文件夹/歌.mp3", "歌.mp3"},
      {"relative/name", "name"},
      {"name.wav", "name.wav"},
      {"/music/folder/", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fileNameOf(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace ui
