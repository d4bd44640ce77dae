/*
 * Checks that each choice survives storing and reading, that unknown words read as One, and how
 * many files each choice stands for.
 */
#include "appfiles/files_at_once.h"

#include <gtest/gtest.h>

#include "platform/file_content.h"
#include "test_support.h"

namespace appfiles {
namespace {

TEST(FilesAtOnce, StoredBesideTheOutputFolderAndReadBack) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  files.optionsFilePath = folder.write("options.ini", "[destination]\nDestina=/home/someone/\n");
  EXPECT_EQ(readFilesAtOnce(files), FilesAtOnce::One);

  // One comes last because it is also the default: read back here, it must have replaced the
  // stored OnePerCore.
  for (FilesAtOnce choice :
       {FilesAtOnce::Two, FilesAtOnce::Four, FilesAtOnce::OnePerCore, FilesAtOnce::One}) {
    ASSERT_TRUE(storeFilesAtOnce(files, choice));
    EXPECT_EQ(readFilesAtOnce(files), choice);
  }
  ASSERT_TRUE(storeFilesAtOnce(files, FilesAtOnce::OnePerCore));
  // Five stores leave a single FilesAtOnce line, and the [destination] section before it is
  // unchanged.
  EXPECT_EQ(platform::readFileContent(files.optionsFilePath),
            "[destination]\nDestina=/home/someone/\n\n[Options]\nFilesAtOnce=OnePerCore\n");
}

TEST(FilesAtOnce, AnythingElseStoredReadsAsOne) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  // The whole word must match: "3" is not rounded to a neighbouring choice, and "OnePerCoreX" is
  // not accepted for its beginning.
  for (const char* stored : {"", "3", "0", "two", "-2", "OnePerCoreX"}) {
    files.optionsFilePath =
        folder.write("options.ini", std::string("[Options]\nFilesAtOnce=") + stored + "\n");
    EXPECT_EQ(readFilesAtOnce(files), FilesAtOnce::One) << stored;
  }
  files.optionsFilePath = folder.file("missing.ini");
  EXPECT_EQ(readFilesAtOnce(files), FilesAtOnce::One);
}

TEST(FilesAtOnce, CountOfEachChoice) {
  EXPECT_EQ(filesAtOnceCount(FilesAtOnce::One, 8), 1);
  // The fixed choices ignore the thread count, so Two stays 2 even on a single thread.
  EXPECT_EQ(filesAtOnceCount(FilesAtOnce::Two, 1), 2);
  EXPECT_EQ(filesAtOnceCount(FilesAtOnce::Four, 2), 4);
  EXPECT_EQ(filesAtOnceCount(FilesAtOnce::OnePerCore, 2), 2);
  EXPECT_EQ(filesAtOnceCount(FilesAtOnce::OnePerCore, 16), 16);
  // The system could not tell its cores.
  EXPECT_EQ(filesAtOnceCount(FilesAtOnce::OnePerCore, 0), 1);
}

}  // namespace
}  // namespace appfiles
