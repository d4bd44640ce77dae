/*
 * Checks the row texts against real files probed with the encoder program, and the listing of
 * dropped paths against a small folder tree.
 */
#include "core/input_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/encoder_command.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::TemporaryFolder;

TEST(DescribeInputFile, ProbedDurationOrStandInTextAndSize) {
  TemporaryFolder folder;
  std::string tone = folder.file("tone.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 2.0));
  InputFileRow row = describeInputFile(encoderProgram(), tone, "Cannot read");
  EXPECT_EQ(row.path, tone);
  // The leading space belongs to the duration text.
  EXPECT_EQ(row.duration, " 00:00:02");
  // The exact size depends on the format and header that generateTone writes.
  EXPECT_EQ(row.size, "344.61kb");

  std::string text = folder.write("notes.txt", "just a few words\n");
  row = describeInputFile(encoderProgram(), text, "Cannot read");
  EXPECT_EQ(row.duration, "Cannot read");
  // The text is 17 bytes, and 17 / 1024 = 0.0166 rounds to 0.02.
  EXPECT_EQ(row.size, "0.02kb");

  // The unit follows the byte count, not the rounded figure: 1048575 bytes are 1023.999kb, shown
  // as 1024.00kb, and one byte more changes to Mb.
  for (auto [bytes, size] : {std::pair{1048575, "1024.00kb"}, std::pair{1048576, "1.00Mb"}}) {
    std::filesystem::resize_file(text, bytes);
    EXPECT_EQ(describeInputFile(encoderProgram(), text, "Cannot read").size, size);
  }

  // Neither the program nor the file exists, and the row is still filled.
  row = describeInputFile("/nonexistent/ffmpeg", folder.file("gone.wav"), "Cannot read");
  EXPECT_EQ(row.duration, "Cannot read");
  EXPECT_EQ(row.size, "0.00kb");
}

TEST(FilesForDroppedPaths, FolderGivesItsFilesSortedByName) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.file("album"));
  std::filesystem::create_directory(folder.file("album/inner"));
  for (const char* name : {"album/b.wav", "album/a.wav", "album/inner/c.wav", "single.wav"})
    folder.write(name, "x");
  // The lone file stays ahead of the folder's files because it was given first; inner/c.wav lies
  // one level too deep.
  EXPECT_EQ(filesForDroppedPaths(
                {folder.file("single.wav"), folder.file("album"), folder.file("missing.wav")}),
            (std::vector<std::string>{folder.file("single.wav"), folder.file("album/a.wav"),
                                      folder.file("album/b.wav")}));
}

}  // namespace
}  // namespace core
