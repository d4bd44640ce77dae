/*
 * Checks how interface texts come out of language files: the cut to a key's buffer, the two
 * encodings a file may use, and the shipped files themselves. The reading tests write a small file
 * into a temporary folder and read it back through readTextFrom or readInterfaceText. The tests of
 * the shipped files read the Language folder of the source tree, so an edit to those ini files can
 * fail them.
 */
#include "appfiles/interface_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/encoder_output.h"
#include "platform/profile_file.h"
#include "test_support.h"

namespace appfiles {
namespace {

std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// The value is joined in as raw bytes, so it can be GBK as well as UTF-8. The file name is the
// same at each call, so read one result before writing the next.
std::string languageFileWith(const testing_support::TemporaryFolder& folder, const TextKey& key,
                             const std::string& value) {
  return folder.write("Language.ini",
                      std::string("[") + key.section + "]\n" + key.key + "=" + value + "\n");
}

TEST(ReadTextFrom, CutsValuesToTheirBuffers) {
  const std::string ascii = repeated("0123456789", 30);
  // 40 characters, 80 bytes in GBK, against the 29 a tooltip's buffer of 30 leaves. 14 characters
  // take 28 and the odd byte stays unused; a leading "a" fills it, while "ab" leaves 27, room for
  // 13 characters.
  const std::string chinese = repeated("转换", 20);
  struct Case {
    TextKey key;
    std::string value;
    std::string shown;
  } cases[] = {
      {texts::kCannot, ascii.substr(0, 40), ascii.substr(0, 40)},
      {texts::kCannot, ascii.substr(0, 60), ascii.substr(0, 49)},
      {texts::kButtonTips[0], ascii.substr(0, 35), ascii.substr(0, 29)},
      {texts::kButtonTips[0], ascii.substr(0, 29), ascii.substr(0, 29)},
      {texts::kDesInfo, ascii, ascii.substr(0, 259)},
      // A Chinese character counts two bytes, as in code page 936, and is never split.
      {texts::kButtonTips[0], chinese, repeated("转换", 7)},
      {texts::kButtonTips[0], "a" + chinese, "a" + repeated("转换", 7)},
      {texts::kButtonTips[0], "ab" + chinese, "ab" + repeated("转换", 6) + "转"},
      {texts::kCannot, "", ""},
  };
  testing_support::TemporaryFolder folder;
  for (const Case& c : cases) {
    EXPECT_EQ(readTextFrom(languageFileWith(folder, c.key, c.value), c.key), c.shown) << c.value;
  }
}

TEST(ReadTextFrom, GbkAndUtf8FilesShowTheSameText) {
  struct Case {
    std::string utf8;
    // The last case is 21 characters, 42 bytes in GBK, so both files must be cut to the same 14
    // characters although their byte lengths differ.
    std::string gbk;
  } cases[] = {
      {"转换为", "\xD7\xAA\xBB\xBB\xCE\xAA"},
      {"Save 文件", "Save \xCE\xC4\xBC\xFE"},
      {repeated("转换为", 7), repeated("\xD7\xAA\xBB\xBB\xCE\xAA", 7)},
  };
  testing_support::TemporaryFolder folder;
  const TextKey& key = texts::kConvertToLabel;
  for (const Case& c : cases) {
    std::string fromUtf8 = readTextFrom(languageFileWith(folder, key, c.utf8), key);
    std::string fromGbk = readTextFrom(languageFileWith(folder, key, c.gbk), key);
    EXPECT_EQ(fromGbk, fromUtf8);
    // A prefix check, because the longest case comes back cut. An empty result would pass it too,
    // hence the check that follows.
    EXPECT_EQ(fromUtf8, c.utf8.substr(0, fromUtf8.size()));
    EXPECT_FALSE(fromUtf8.empty());
  }
}

TEST(ReadInterfaceText, IsEmptyWithoutAFileOrKey) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  for (const TextKey& key : allTextKeys()) EXPECT_EQ(readInterfaceText(files, key), "") << key.key;

  files.languageFilePath = folder.write("English.ini", "[menu]\nMF_POPUP0=File\nMF_POPUP1=Edit\n");
  EXPECT_EQ(readInterfaceText(files, texts::kMenuTitles[1]), "Edit");
  EXPECT_EQ(readInterfaceText(files, texts::kMenuTitles[2]), "");

  files.languageFilePath = folder.file("removed.ini");
  EXPECT_EQ(readInterfaceText(files, texts::kMenuTitles[1]), "");
}

TEST(AllTextKeys, NamesEveryKeyOnce) {
  // A section and key listed twice collapse into one entry, which leaves the set smaller than the
  // list.
  std::set<std::pair<std::string, std::string>> names;
  for (const TextKey& key : allTextKeys()) names.emplace(key.section, key.key);
  EXPECT_EQ(names.size(), allTextKeys().size());
  EXPECT_EQ(allTextKeys().size(), 52u);
}

TEST(ShippedLanguageFiles, HoldEveryKeyWholeAndInUtf8) {
  for (const char* name : {"English.ini", "Chinese.ini"}) {
    std::string file = std::string(TARNVOX_SOURCE_DIR) + "/Language/" + name;
    for (const TextKey& key : allTextKeys()) {
      // Reads the raw value, past the decoding and the cut, to compare with what readTextFrom
      // gives. The ASSERT below ends the test at a missing key, since the lines after it
      // dereference the value.
      std::optional<std::string> value = platform::readProfileValue(file, key.section, key.key);
      ASSERT_TRUE(value) << name << " lacks [" << key.section << "] " << key.key;
      EXPECT_FALSE(value->empty()) << name << " " << key.key;
      // Shown as written: neither decoded from GBK nor cut.
      EXPECT_EQ(readTextFrom(file, key), *value) << name << " " << key.key;
    }
  }
}

TEST(ShippedLanguageFiles, EnglishMarksUnreadableFilesForTheWorker) {
  std::string english = std::string(TARNVOX_SOURCE_DIR) + "/Language/English.ini";
  EXPECT_EQ(readTextFrom(english, texts::kCanSpot), core::kUnknownFormat);
}

}  // namespace
}  // namespace appfiles
