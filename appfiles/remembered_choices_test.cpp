/*
 * Checks that the remembered choices survive a round trip through a real options file, that
 * unreadable values count as absent, that failed writes are reported, and that the start language
 * is chosen in the right order. Most tests share a fixture that points the options path into a
 * temporary folder; the language test needs no file and fills in the choices directly.
 */
#include "appfiles/remembered_choices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_content.h"
#include "test_support.h"

namespace appfiles {
namespace {

class RememberedChoicesTest : public testing::Test {
 protected:
  // Sets the path without making the file; a test creates it through writeOptions or the first
  // store.
  RememberedChoicesTest() { files.optionsFilePath = folder.file("options.ini"); }
  // Writes to the path set in the constructor, so the next read sees this content.
  void writeOptions(const std::string& content) { folder.write("options.ini", content); }
  // Looks at every field of RememberedChoices; a new field needs a line here.
  static void expectNothingRemembered(const RememberedChoices& choices) {
    EXPECT_FALSE(choices.presetName);
    EXPECT_FALSE(choices.language);
    EXPECT_FALSE(choices.window);
    EXPECT_TRUE(choices.columnWidths.empty());
    EXPECT_FALSE(choices.toolbarShown);
    EXPECT_FALSE(choices.gridLinesShown);
    EXPECT_FALSE(choices.maximized);
    EXPECT_FALSE(choices.askBeforeQuitting);
  }

  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
};

TEST_F(RememberedChoicesTest, AFileOfTheLandedVersionHoldsNoChoicesAndKeepsItsFolder) {
  const std::string landed = "[destination]\nDestina=/home/someone/Music/\n";
  writeOptions(landed);
  expectNothingRemembered(readRememberedChoices(files));

  ASSERT_TRUE(storePresetName(files, "MP3 CD Quality(128 Kbps)"));
  EXPECT_EQ(readStoredOutputFolder(files), "/home/someone/Music/");
  // The old text must still open the file unchanged, with the new section after it. A file that
  // cannot be read becomes "" and fails the check.
  EXPECT_TRUE(platform::readFileContent(files.optionsFilePath).value_or("").starts_with(landed));
}

TEST_F(RememberedChoicesTest, EveryStoredChoiceReadsBack) {
  ASSERT_TRUE(storePresetName(files, "OGG High Quality(128 Kbps)"));
  ASSERT_TRUE(storeLanguage(files, Language::Chinese));
  // A negative left must come back: a window may begin beyond the screen's left edge.
  ASSERT_TRUE(storeWindowRect(files, {-20, 35, 640, 480}));
  ASSERT_TRUE(storeColumnWidths(files, {120, 80, 60, 80, 150, 80}));
  ASSERT_TRUE(storeToolbarShown(files, false));
  ASSERT_TRUE(storeGridLinesShown(files, true));
  ASSERT_TRUE(storeWindowMaximized(files, true));
  ASSERT_TRUE(storeAskBeforeQuitting(files, false));

  const RememberedChoices choices = readRememberedChoices(files);
  EXPECT_EQ(choices.presetName, "OGG High Quality(128 Kbps)");
  EXPECT_EQ(choices.language, Language::Chinese);
  EXPECT_EQ(choices.window, (WindowRect{-20, 35, 640, 480}));
  EXPECT_EQ(choices.columnWidths, (std::vector<int>{120, 80, 60, 80, 150, 80}));
  // An absent optional does not equal false, so this also proves that the value was stored.
  EXPECT_EQ(choices.toolbarShown, false);
  EXPECT_EQ(choices.gridLinesShown, true);
  EXPECT_EQ(choices.maximized, true);
  EXPECT_EQ(choices.askBeforeQuitting, false);

  // The second round replaces values already in the file, the flags with their opposites.
  ASSERT_TRUE(storeLanguage(files, Language::English));
  ASSERT_TRUE(storeToolbarShown(files, true));
  ASSERT_TRUE(storeWindowMaximized(files, false));
  ASSERT_TRUE(storeAskBeforeQuitting(files, true));
  const RememberedChoices changed = readRememberedChoices(files);
  EXPECT_EQ(changed.language, Language::English);
  EXPECT_EQ(changed.toolbarShown, true);
  EXPECT_EQ(changed.maximized, false);
  EXPECT_EQ(changed.askBeforeQuitting, true);
}

TEST_F(RememberedChoicesTest, ValuesThatCannotBeReadCountAsAbsent) {
  // Top=x alone makes the window absent, though its other three numbers are good.
  writeOptions(
      "[window]\nPreset=\nLanguage=Klingon\nLeft=10\nTop=x\nWidth=500\nHeight=300\n"
      "ColumnWidths=80,,60\nToolbar=yes\nGridLines=2\nMaximized=true\nAskBeforeQuitting=\n");
  expectNothingRemembered(readRememberedChoices(files));

  // In turn: a zero width, a trailing comma, a negative width, a wrong separator and a blank.
  for (const char* widths : {"80,0,60", "80,60,", "-5", "80;60", " "}) {
    writeOptions(std::string("[window]\nColumnWidths=") + widths + "\n");
    EXPECT_TRUE(readRememberedChoices(files).columnWidths.empty()) << widths;
  }
  // Zero is fine for left and top; the zero width is what rules the window out.
  writeOptions("[window]\nLeft=0\nTop=0\nWidth=0\nHeight=300\n");
  EXPECT_FALSE(readRememberedChoices(files).window);
}

TEST_F(RememberedChoicesTest, StoresReportAnOptionsFileThatCannotBeWritten) {
  // The folder in this path does not exist, and the stores do not create it, so each write fails.
  files.optionsFilePath = folder.file("missing folder/options.ini");
  EXPECT_FALSE(storePresetName(files, "AC3 High Quality(1400 Kbps)"));
  EXPECT_FALSE(storeWindowRect(files, {0, 0, 502, 360}));
  EXPECT_FALSE(storeColumnWidths(files, {80}));
  EXPECT_FALSE(storeLanguage(files, Language::English));
  EXPECT_FALSE(storeToolbarShown(files, true));
  EXPECT_FALSE(storeGridLinesShown(files, true));
  EXPECT_FALSE(storeWindowMaximized(files, true));
  EXPECT_FALSE(storeAskBeforeQuitting(files, false));
}

// The near misses "zu_ZA.UTF-8" and "zhx" guard against matching too little of the name. In the
// last two cases the stored language and the locale disagree, and the stored one must win.
TEST(StartLanguage, StoredChoiceFirstThenTheDesktopLocale) {
  struct Case {
    std::optional<Language> stored;
    const char* locale;
    Language expected;
  } cases[] = {
      {std::nullopt, "zh_CN.UTF-8", Language::Chinese},
      {std::nullopt, "zh_TW", Language::Chinese},
      {std::nullopt, "zh", Language::Chinese},
      {std::nullopt, "en_US.UTF-8", Language::English},
      {std::nullopt, "", Language::English},
      {std::nullopt, "C", Language::English},
      {std::nullopt, "zu_ZA.UTF-8", Language::English},
      {std::nullopt, "zhx", Language::English},
      {Language::English, "zh_CN.UTF-8", Language::English},
      {Language::Chinese, "en_GB.UTF-8", Language::Chinese},
  };
  for (const Case& c : cases) {
    RememberedChoices choices;
    choices.language = c.stored;
    EXPECT_EQ(startLanguage(choices, c.locale), c.expected) << c.locale;
  }
}

}  // namespace
}  // namespace appfiles
