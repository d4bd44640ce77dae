#include "platform/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/file_content.h"
#include "test_support.h"

namespace platform {
namespace {

TEST(TemporaryFile, PrivateInTheTemporaryFolderAndGoneWithItsLastOwner) {
  testing_support::TemporaryFolder folder;
  testing_support::ScopedEnvironmentVariable temporaryFolder("TMPDIR", folder.path());
  std::string error;
  std::optional<TemporaryFile> file = TemporaryFile::create(".txt", &error);
  ASSERT_TRUE(file) << error;
  const std::string path = file->path();
  EXPECT_EQ(std::filesystem::path(path).parent_path(), folder.path());
  EXPECT_TRUE(path.ends_with(".txt"));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  ASSERT_TRUE(file->write("first, and longer", &error)) << error;
  ASSERT_TRUE(file->write("second", &error)) << error;
  EXPECT_EQ(readFileContent(path), "second");

  // A second file never takes the first one's name; a move hands the file on.
  std::optional<TemporaryFile> other = TemporaryFile::create(".txt", &error);
  ASSERT_TRUE(other);
  EXPECT_NE(other->path(), path);
  const std::string otherPath = other->path();
  other = std::move(file);
  EXPECT_FALSE(std::filesystem::exists(otherPath));
  EXPECT_EQ(other->path(), path);
  other.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TemporaryFile, AFolderThatCannotTakeItGivesTheReason) {
  testing_support::ScopedEnvironmentVariable temporaryFolder("TMPDIR", "/nonexistent-folder");
  std::string error;
  EXPECT_FALSE(TemporaryFile::create(".txt", &error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace platform
