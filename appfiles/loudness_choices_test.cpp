/*
 * Checks on real files in a temporary folder that both options read as off unless "1" is stored,
 * and that storing them leaves the other keys alone.
 */
#include "appfiles/loudness_choices.h"

#include <gtest/gtest.h>

#include "platform/file_content.h"
#include "test_support.h"

namespace appfiles {
namespace {

TEST(LoudnessChoices, StoredBesideTheOtherOptionsAndOffUnlessOne) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  // Nothing is written at this path, so this is the missing-file case.
  files.optionsFilePath = folder.file("missing.ini");
  EXPECT_FALSE(readReplayGain(files));
  EXPECT_FALSE(readNormalize(files));
  for (const char* stored : {"", "yes", "true", "2"}) {
    files.optionsFilePath =
        folder.write("options.ini", std::string("[Options]\nReplayGain=") + stored +
                                        "\nNormalize=" + stored + "\n");
    EXPECT_FALSE(readReplayGain(files)) << stored;
    EXPECT_FALSE(readNormalize(files)) << stored;
  }

  files.optionsFilePath = folder.write("options.ini", "[Options]\nEmbedFolderArt=0\n");
  for (bool on : {true, false}) {
    ASSERT_TRUE(storeReplayGain(files, on));
    // Opposite values, so that two functions sharing a key by mistake would show.
    ASSERT_TRUE(storeNormalize(files, !on));
    EXPECT_EQ(readReplayGain(files), on);
    EXPECT_EQ(readNormalize(files), !on);
  }
  // The last pass has on = false, hence 0 and 1 here; new keys follow the one already there.
  EXPECT_EQ(platform::readFileContent(files.optionsFilePath),
            "[Options]\nEmbedFolderArt=0\nReplayGain=0\nNormalize=1\n");
}

}  // namespace
}  // namespace appfiles
