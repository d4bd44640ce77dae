#include "core/output_folder.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(OutputFolder, PathsAreBuiltFromAFolderEndingWithOneSeparator) {
  EXPECT_EQ(folderWithSeparator("out"), "out/");
  EXPECT_EQ(folderWithSeparator("/tmp/out/"), "/tmp/out/");
  EXPECT_EQ(folderWithSeparator(""), "");
}

}  // namespace
}  // namespace core
