#include "core/output_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace core {
namespace {

using testing_support::TemporaryFolder;

TEST(OutputFolder, CreatesEveryMissingLevel) {
  TemporaryFolder folder;
  std::string nested = folder.file("new/deeper/out");
  EXPECT_TRUE(createFolderWithParents(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(createFolderWithParents(nested + "/"));  // there already
}

TEST(OutputFolder, FileInTheWayIsNoFolder) {
  TemporaryFolder folder;
  std::string file = folder.write("plain", "not a folder");
  EXPECT_FALSE(createFolderWithParents(file));
  EXPECT_FALSE(createFolderWithParents(file + "/below"));
  EXPECT_FALSE(createFolderWithParents(""));
}

TEST(OutputFolder, PathsAreBuiltFromAFolderEndingWithOneSeparator) {
  EXPECT_EQ(folderWithSeparator("out"), "out/");
  EXPECT_EQ(folderWithSeparator("/tmp/out/"), "/tmp/out/");
  EXPECT_EQ(folderWithSeparator(""), "");
}

}  // namespace
}  // namespace core
