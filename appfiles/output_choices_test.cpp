#include "appfiles/output_choices.h"

#include <gtest/gtest.h>

#include "platform/file_content.h"
#include "test_support.h"

namespace appfiles {
namespace {

TEST(OutputChoices, StoredBesideTheOtherOptionsAndReadBack) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  files.optionsFilePath = folder.write("options.ini", "[Options]\nFilesAtOnce=2\n");
  EXPECT_FALSE(readKeepFolderStructure(files));
  EXPECT_EQ(readIfOutputExists(files), IfOutputExists::Number);

  for (bool keep : {true, false}) {
    ASSERT_TRUE(storeKeepFolderStructure(files, keep));
    EXPECT_EQ(readKeepFolderStructure(files), keep);
  }
  for (IfOutputExists choice :
       {IfOutputExists::Skip, IfOutputExists::Overwrite, IfOutputExists::Number}) {
    ASSERT_TRUE(storeIfOutputExists(files, choice));
    EXPECT_EQ(readIfOutputExists(files), choice);
  }
  ASSERT_TRUE(storeKeepFolderStructure(files, true));
  ASSERT_TRUE(storeIfOutputExists(files, IfOutputExists::Skip));
  EXPECT_EQ(platform::readFileContent(files.optionsFilePath),
            "[Options]\nFilesAtOnce=2\nKeepFolderStructure=1\nIfOutputExists=Skip\n");
}

TEST(OutputChoices, AnythingElseStoredReadsAsTheDefaults) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  for (const char* stored : {"", "yes", "true", "2", "skip", "Overwrite-1"}) {
    files.optionsFilePath =
        folder.write("options.ini", std::string("[Options]\nKeepFolderStructure=") + stored +
                                        "\nIfOutputExists=" + stored + "\n");
    EXPECT_FALSE(readKeepFolderStructure(files)) << stored;
    EXPECT_EQ(readIfOutputExists(files), IfOutputExists::Number) << stored;
  }
  files.optionsFilePath = folder.file("missing.ini");
  EXPECT_FALSE(readKeepFolderStructure(files));
  EXPECT_EQ(readIfOutputExists(files), IfOutputExists::Number);
}

}  // namespace
}  // namespace appfiles
