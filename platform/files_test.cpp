#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace platform {
namespace {

using testing_support::TemporaryFolder;

TEST(CreateFolders, CreatesEveryMissingLevel) {
  TemporaryFolder folder;
  std::string nested = folder.file("new/deeper/out");
  EXPECT_TRUE(createFolders(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(createFolders(nested + "/"));  // there already
}

TEST(CreateFolders, FileInTheWayIsNoFolder) {
  TemporaryFolder folder;
  std::string file = folder.write("plain", "not a folder");
  EXPECT_FALSE(createFolders(file));
  EXPECT_FALSE(createFolders(file + "/below"));
  EXPECT_FALSE(createFolders(""));
}

}  // namespace
}  // namespace platform
