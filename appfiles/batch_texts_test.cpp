/*
 * Reads the batch texts from the shipped Chinese file, from a file holding a single key and from
 * no file at all, and checks that English fills each gap.
 */
#include "appfiles/batch_texts.h"

#include <gtest/gtest.h>

#include "appfiles/language_files.h"
#include "test_support.h"

namespace appfiles {
namespace {

TEST(ReadBatchTexts, FromTheLanguageFileAndEnglishWhereItHasNone) {
  ApplicationFiles files;
  files.languageFolder = std::string(TARNVOX_SOURCE_DIR) + "/Language/";
  ASSERT_TRUE(applyLanguageFile(files, Language::Chinese));
  BatchTexts chinese = readBatchTexts(files);
  EXPECT_EQ(chinese.filesAtOnceMenu, "同时转换的文件数");
  EXPECT_EQ(chinese.minutesLeft, "剩余 %1 分钟");
  EXPECT_EQ(chinese.filesFailed, "，%1 个失败");
  EXPECT_EQ(readStatusLineTexts(files).tookMinutes, "%1 分 %2 秒");

  // A language file from before these texts: the English ones stand in.
  testing_support::TemporaryFolder folder;
  // The path is set directly, without applyLanguageFile, and only ID_MinutesLeft is present, so
  // the other seven fields must come from the built-in table.
  files.languageFilePath = folder.write("Old.ini", "[BatchProgress]\nID_MinutesLeft=noch %1 min\n");
  BatchTexts old = readBatchTexts(files);
  EXPECT_EQ(old.minutesLeft, "noch %1 min");
  EXPECT_EQ(old.filesAtOnceMenu, "Files at Once");
  EXPECT_EQ(old.onePerCoreItem, "One per Core");
  EXPECT_EQ(old.secondsLeft, "%1 s left");
  EXPECT_EQ(old.hoursLeft, "%1 h %2 min left");
  EXPECT_EQ(old.oneFileConverted, "1 file converted");
  EXPECT_EQ(old.filesConverted, "%1 files converted");
  EXPECT_EQ(old.filesFailed, ", %1 failed");

  // The shipped English file says the same as the stand-ins.
  ASSERT_TRUE(applyLanguageFile(files, Language::English));
  BatchTexts english = readBatchTexts(files);
  // With an empty path readTextFrom opens no file, which leaves the built-in texts alone to
  // compare with the shipped ones.
  files.languageFilePath.clear();
  BatchTexts standIns = readBatchTexts(files);
  // The fields are listed by hand as member pointers: a field added to BatchTexts is compared only
  // once it is added here.
  for (auto field :
       {&BatchTexts::filesAtOnceMenu, &BatchTexts::onePerCoreItem, &BatchTexts::secondsLeft,
        &BatchTexts::minutesLeft, &BatchTexts::hoursLeft, &BatchTexts::oneFileConverted,
        &BatchTexts::filesConverted, &BatchTexts::filesFailed}) {
    EXPECT_EQ(english.*field, standIns.*field);
  }
}

}  // namespace
}  // namespace appfiles
