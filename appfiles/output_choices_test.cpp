/*
 * Checks the output options against real options files: the defaults, the round trip of each
 * value, and the exact text left on disk. Each test points optionsFilePath at a file in its own
 * temporary folder, then reads and stores through the functions under test.
 */
#include "appfiles/output_choices.h"

#include <gtest/gtest.h>

#include "platform/file_content.h"
#include "test_support.h"

namespace appfiles {
namespace {

TEST(OutputChoices, StoredBesideTheOtherOptionsAndReadBack) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  // Holds an unrelated key alone, so the three reads below show the defaults.
  files.optionsFilePath = folder.write("options.ini", "[Options]\nFilesAtOnce=2\n");
  EXPECT_FALSE(readKeepFolderStructure(files));
  EXPECT_EQ(readIfOutputExists(files), IfOutputExists::Number);
  EXPECT_TRUE(readEmbedFolderArt(files));

  for (bool on : {true, false}) {
    ASSERT_TRUE(storeKeepFolderStructure(files, on));
    EXPECT_EQ(readKeepFolderStructure(files), on);
    // Stored opposite to the other flag, so that a mix-up of the two keys would fail.
    ASSERT_TRUE(storeEmbedFolderArt(files, !on));
    EXPECT_EQ(readEmbedFolderArt(files), !on);
  }
  // Number comes last: being the default as well, it proves something only if it has to replace a
  // stored Overwrite.
  for (IfOutputExists choice :
       {IfOutputExists::Skip, IfOutputExists::Overwrite, IfOutputExists::Number}) {
    ASSERT_TRUE(storeIfOutputExists(files, choice));
    EXPECT_EQ(readIfOutputExists(files), choice);
  }
  ASSERT_TRUE(storeKeepFolderStructure(files, true));
  ASSERT_TRUE(storeIfOutputExists(files, IfOutputExists::Skip));
  // Keys stand in the order they were first stored, and storing again changes a value in place.
  // EmbedFolderArt=1 is left from the last pass above, where on was false.
  EXPECT_EQ(platform::readFileContent(files.optionsFilePath),
            "[Options]\nFilesAtOnce=2\nKeepFolderStructure=1\nEmbedFolderArt=1\n"
            "IfOutputExists=Skip\n");
}

TEST(OutputChoices, AnythingElseStoredReadsAsTheDefaults) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  // None of these is a word of either table. "skip" and "Overwrite-1" show that a word must match
  // in case and as a whole.
  for (const char* stored : {"", "yes", "true", "2", "skip", "Overwrite-1"}) {
    files.optionsFilePath = folder.write(
        "options.ini", std::string("[Options]\nKeepFolderStructure=") + stored +
                           "\nIfOutputExists=" + stored + "\nEmbedFolderArt=" + stored + "\n");
    EXPECT_FALSE(readKeepFolderStructure(files)) << stored;
    EXPECT_TRUE(readEmbedFolderArt(files)) << stored;
    EXPECT_EQ(readIfOutputExists(files), IfOutputExists::Number) << stored;
  }
  files.optionsFilePath = folder.file("missing.ini");
  EXPECT_FALSE(readKeepFolderStructure(files));
  EXPECT_TRUE(readEmbedFolderArt(files));
  EXPECT_EQ(readIfOutputExists(files), IfOutputExists::Number);
}

TEST(OutputChoices, BesideSourceAndTrashOriginalsAreOffUnlessStoredOn) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  // A file from before the keys, and values that are not "1".
  for (const char* stored : {"", "\nOutputBesideSource=yes\nTrashOriginals=true",
                             "\nOutputBesideSource=\nTrashOriginals=2"}) {
    // Each non-empty case begins with a line break, so it adds lines after EmbedFolderArt=0; the
    // empty one leaves both keys out.
    files.optionsFilePath =
        folder.write("options.ini", std::string("[Options]\nEmbedFolderArt=0") + stored + "\n");
    EXPECT_FALSE(readOutputBesideSource(files)) << stored;
    EXPECT_FALSE(readTrashOriginals(files)) << stored;
  }
  for (bool on : {true, false}) {
    ASSERT_TRUE(storeOutputBesideSource(files, on));
    ASSERT_TRUE(storeTrashOriginals(files, !on));
    EXPECT_EQ(readOutputBesideSource(files), on);
    EXPECT_EQ(readTrashOriginals(files), !on);
  }
  // The default is true, so false here shows that the stored 0 outlived the other stores.
  EXPECT_FALSE(readEmbedFolderArt(files));
  EXPECT_EQ(platform::readFileContent(files.optionsFilePath),
            "[Options]\nEmbedFolderArt=0\nOutputBesideSource=0\nTrashOriginals=1\n");
}

}  // namespace
}  // namespace appfiles
