/*
 * Checks which file applyLanguageFile selects and what it leaves alone when it fails. The first
 * test uses the shipped language files; the others build a language folder of their own, so that a
 * file can be absent or unusable.
 */
#include "appfiles/language_files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "test_support.h"

namespace appfiles {
namespace {

// languageFileOf appends the file name directly to the folder, so the separator has to be there
// already.
const std::string kShippedLanguageFolder = platform::withTrailingSeparator(TARNVOX_LANGUAGE_DIR);

TEST(ApplyLanguageFile, PointsAtTheChosenFile) {
  ApplicationFiles files;
  files.languageFolder = kShippedLanguageFolder;

  // Chinese goes first because a new ApplicationFiles starts with languageIsEnglish true; each
  // call then has to change the flag.
  ASSERT_TRUE(applyLanguageFile(files, Language::Chinese));
  EXPECT_EQ(files.languageFilePath, kShippedLanguageFolder + "Chinese.ini");
  EXPECT_FALSE(files.languageIsEnglish);

  ASSERT_TRUE(applyLanguageFile(files, Language::English));
  EXPECT_EQ(files.languageFilePath, kShippedLanguageFolder + "English.ini");
  EXPECT_TRUE(files.languageIsEnglish);
}

TEST(ApplyLanguageFile, MissingFileChangesOnlyTheChineseFlag) {
  testing_support::TemporaryFolder folder;
  // One interface key with a value is enough for the file to count as usable.
  folder.write("English.ini", "[static]\nID_STATIC1=Convert to\n");
  ApplicationFiles files;
  files.languageFolder = folder.pathWithSeparator();
  ASSERT_TRUE(applyLanguageFile(files, Language::English));
  std::string english = files.languageFilePath;

  // Chinese clears the flag at once, so the About dialog then reads the missing Chinese.ini.
  EXPECT_FALSE(applyLanguageFile(files, Language::Chinese));
  EXPECT_EQ(files.languageFilePath, english);
  EXPECT_FALSE(files.languageIsEnglish);
  EXPECT_EQ(languageFileOf(files, Language::Chinese), folder.path() + "/Chinese.ini");

  // A failed English choice returns before it assigns anything, so the path and the flag keep
  // their initial values.
  ApplicationFiles noFiles;
  noFiles.languageFolder = folder.path() + "/missing/";
  EXPECT_FALSE(applyLanguageFile(noFiles, Language::English));
  EXPECT_EQ(noFiles.languageFilePath, "");
  EXPECT_TRUE(noFiles.languageIsEnglish);
}

TEST(ApplyLanguageFile, EmptyGarbageOrHugeFilesCountAsMissing) {
  struct Case {
    const char* name;
    // The garbage case passes its length because it contains NUL bytes, where a plain C string
    // would end. The oversized case holds a valid key, so only its size can make it unusable.
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"garbage", std::string("\x7f"
                              "ELF\x02\x01\x01\0\0\0[\xff\xfe=\n\x01\x02",
                              18)},
      {"no interface key", "[static]\nsomething=else\n"},
      {"only empty values", "[menu]\nMF_POPUP0=\nMF_POPUP1=\n"},
      {"over 1 MB", "[menu]\nMF_POPUP0=File\n" + std::string(1024 * 1024, ';') + "\n"},
  };
  for (const Case& c : cases) {
    testing_support::TemporaryFolder folder;
    folder.write("English.ini", c.content);
    ApplicationFiles files;
    files.languageFolder = folder.pathWithSeparator();
    EXPECT_FALSE(applyLanguageFile(files, Language::English)) << c.name;
    EXPECT_EQ(files.languageFilePath, "") << c.name;
  }
}

}  // namespace
}  // namespace appfiles
