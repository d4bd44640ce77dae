/*
 * Checks the presets file as a whole: where it lies, its exact text after a store, and the
 * messages for a file too large or impossible to write. Reads and stores go through real files in
 * temporary folders, so the text on disk and the returned values are both compared.
 */
#include "appfiles/presets_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "appfiles/application_files.h"
#include "test_support.h"

namespace appfiles {
namespace {

namespace fs = std::filesystem;

TEST(PresetsFile, LiesBesideOptionsAndIsWrittenAndReadWhole) {
  testing_support::TemporaryHome home;
  const std::string path = presetsFilePath();
  EXPECT_EQ(testing_support::slashed(path),
            home.path() + "/Documents/Tarnvox/AudioConverter/Data/presets.ini");
  // Before the first preset there is no file, and nothing to say about it.
  StoredPresetSections none = readPresetSections(path);
  EXPECT_TRUE(none.sections.empty());
  EXPECT_EQ(none.problem, "");

  // The second name is not ASCII, to show that section names come back unchanged.
  const std::vector<platform::ProfileSection> sections{
      {"Opus 96", {{"Format", "opus"}, {"BitRate", "96"}}},
      {"歌曲", {{"Format", "flac"}, {"Compression", "8"}}}};
  EXPECT_EQ(storePresetSections(path, sections), std::nullopt);
  // A blank line parts two sections; none follows the last.
  EXPECT_EQ(testing_support::fileContent(path),
            "[Opus 96]\nFormat=opus\nBitRate=96\n\n[歌曲]\nFormat=flac\nCompression=8\n");
  StoredPresetSections read = readPresetSections(path);
  // An assertion that ends the test, since sections[1] is used next.
  ASSERT_EQ(read.sections.size(), 2u);
  EXPECT_EQ(read.sections[1].name, "歌曲");
  EXPECT_EQ(read.sections[1].entries, sections[1].entries);

  // The last preset deleted leaves an empty file.
  EXPECT_EQ(storePresetSections(path, {}), std::nullopt);
  EXPECT_TRUE(readPresetSections(path).sections.empty());
}

TEST(PresetsFile, SaysWhyItWasNotReadOrCouldNotBeWritten) {
  testing_support::TemporaryFolder folder;
  const std::string huge = folder.file("presets.ini");
  // 2 << 20 is 2,097,152 semicolons, well over the limit. A valid preset stands first, so an empty
  // result shows that nothing was taken from the file, not even its start. The temporary stream
  // closes at the end of the statement, before the read.
  std::ofstream(huge) << "[Opus 96]\nFormat=opus\nBitRate=96\n" << std::string(2 << 20, ';');
  StoredPresetSections read = readPresetSections(huge);
  EXPECT_TRUE(read.sections.empty());
  EXPECT_NE(read.problem.find(huge + " is larger than 1 MB"), std::string::npos) << read.problem;

  // A folder where the file should be.
  fs::create_directory(folder.file("taken.ini"));
  std::optional<std::string> problem =
      storePresetSections(folder.file("taken.ini"), {{"A", {{"Format", "wav"}}}});
  // Ends the test if there is no message, since the next line dereferences it.
  ASSERT_TRUE(problem.has_value());
  EXPECT_EQ(*problem, "The presets could not be saved in " + folder.file("taken.ini") + ".");
}

}  // namespace
}  // namespace appfiles
