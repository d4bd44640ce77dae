/*
 * Takes one file from missing through created and replaced to emptied, checking its content at
 * each stage and its mode or attributes after the replacement.
 */
#include "platform/file_content.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#else
#include <sys/stat.h>
#endif

namespace platform {
namespace {

TEST(FileContent, IsReplacedWholeAndKeepsWhatTheSystemKeepsWithTheFile) {
  testing_support::TemporaryFolder folder;
  const std::string file = joinPath(folder.path(), "设置.ini");
  EXPECT_EQ(readFileContent(file), std::nullopt);
  ASSERT_TRUE(replaceFileContent(file, "first"));
  EXPECT_EQ(readFileContent(file), "first");
#ifdef _WIN32
  const std::wstring wide = windows::wideFromUtf8(file);
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
#else
  // Creation with 0666 under the common umask 022 gives 0644, so a 0640 found later must have been
  // copied from the old file.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
#endif
  // Larger than the 8192-byte read buffer, so reading it back takes at least 13 rounds.
  ASSERT_TRUE(replaceFileContent(file, std::string(100000, 'x')));
  EXPECT_EQ(readFileContent(file), std::string(100000, 'x'));
#ifdef _WIN32
  EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
#else
  struct stat status {};
  ASSERT_EQ(stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
#endif
  // Nothing of the way it was written is left beside it.
  EXPECT_EQ(testing_support::fileNamesIn(folder.path()), std::set<std::string>{"设置.ini"});

  ASSERT_TRUE(createEmptyFile(file));
  EXPECT_EQ(readFileContent(file), "");
  // The folder is missing, so not even the temporary file can be made.
  EXPECT_FALSE(replaceFileContent(joinPath(folder.path(), "missing/a.ini"), "x"));
}

}  // namespace
}  // namespace platform
