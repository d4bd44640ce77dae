/*
 * Checks that output naming falls back to its defaults, survives a round trip through the options
 * file, and gets the system's extension case just for a new user. The first test sets the file
 * path itself; the second lets prepareApplicationFolders find or make the file in a temporary
 * home.
 */
#include "appfiles/output_names.h"

#include <gtest/gtest.h>

#include "appfiles/application_files.h"
#include "platform/file_content.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "test_support.h"

namespace appfiles {
namespace {

TEST(OutputNaming, OldOptionsFilesNameAsBeforeAndChoicesReadBack) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  files.optionsFilePath = folder.write("options.ini", "[Options]\nFilesAtOnce=2\n");
  // The defaulted comparison covers the pattern and both flags at once.
  EXPECT_EQ(readOutputNaming(files), OutputNaming{});
  EXPECT_EQ(OutputNaming{}.pattern, "{name}");

  // Blanks at the ends and quotes inside are the user's and come back whole.
  for (const OutputNaming& chosen : {
           // The third pattern has quotes of its own at both ends: it is written as ""{title}"",
           // and taking one pair off gives "{title}" again.
           OutputNaming{"{artist}/{album}/{track:02} - {title}", true, true},
           OutputNaming{" {title} \"live\" ", false, true},
           OutputNaming{"\"{title}\"", true, false},
       }) {
    ASSERT_TRUE(storeOutputNaming(files, chosen));
    EXPECT_EQ(readOutputNaming(files), chosen) << chosen.pattern;
  }
  // An empty pattern counts as none, and "yes" is not a known word, so the defaults return.
  files.optionsFilePath = folder.write("options.ini", "[Options]\nNamePattern=\nSafeNames=yes\n");
  EXPECT_EQ(readOutputNaming(files), OutputNaming{});
}

// Only a new options.ini gets the system's custom; an existing one keeps the catalogue's case.
TEST(OutputNaming, ANewUserGetsTheSystemsExtensionCase) {
  testing_support::TemporaryHome home;
  ApplicationFiles fresh;
  prepareApplicationFolders(fresh, [](const std::string&) {});
  // Compared with the platform's answer, not a fixed value, so the test holds on each system.
  EXPECT_EQ(readOutputNaming(fresh).lowerCaseExtension,
            platform::lowerCaseExtensionsAreCustomary());

  testing_support::TemporaryHome otherHome;
  ApplicationFiles existing;
  const std::string dataFolder = otherHome.path() + "/Documents/Tarnvox/AudioConverter/Data";
  ASSERT_TRUE(platform::createFolders(dataFolder));
  // The file must exist before the folders are prepared; that is what marks the user as not new.
  ASSERT_TRUE(platform::replaceFileContent(dataFolder + "/options.ini",
                                           "[destination]\nDestina=/music/\n"));
  prepareApplicationFolders(existing, [](const std::string&) {});
  EXPECT_FALSE(readOutputNaming(existing).lowerCaseExtension);
}

}  // namespace
}  // namespace appfiles
