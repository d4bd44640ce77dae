/*
 * Checks how folder text becomes a path, for the window's field and for the command line. Both
 * table tests set up a temporary home and a temporary working folder before building their cases,
 * since the expected paths are made from those folders. Results pass through `slashed`, so one
 * table can spell its paths with "/" on each system.
 */
#include "core/output_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.h"

namespace core {
namespace {

using testing_support::slashed;

TEST(OutputFolder, PathsAreBuiltFromAFolderEndingWithOneSeparator) {
  EXPECT_EQ(slashed(folderWithSeparator("out")), "out/");
  EXPECT_EQ(slashed(folderWithSeparator("/tmp/out/")), "/tmp/out/");
  EXPECT_EQ(folderWithSeparator(""), "");
}

// The working folder for as long as it lives.
class InFolder {
 public:
  // The old folder is read before the change, or there would be nothing to return to. EXPECT is
  // used because a fatal ASSERT cannot stand in a constructor.
  explicit InFolder(const std::string& folder) {
    EXPECT_NE(getcwd(previous_, sizeof previous_), nullptr);
    EXPECT_EQ(chdir(folder.c_str()), 0);
  }
  ~InFolder() { EXPECT_EQ(chdir(previous_), 0); }

 private:
  char previous_[4096];
};

TEST(OutputFolder, TheWindowTakesHomeAndFullPathsAndRefusesRelativeOnes) {
  testing_support::TemporaryHome home;
  testing_support::TemporaryFolder working;
  // Declared after `working`, so it is destroyed first: the process has left the temporary folder
  // by the time that object goes.
  InFolder in(working.path());
  struct Case {
    const char* typed;
    std::optional<std::string> full;
  } cases[] = {
      {"~/Converted", home.path() + "/Converted"},
      {"~/Converted/", home.path() + "/Converted/"},
      {"~", home.path()},
#ifdef _WIN32
      {"C:\\srv\\music", "C:/srv/music"},
      // From the root of whichever drive is current: not a full path either.
      {"\\srv\\music", std::nullopt},
#else
      {"/srv/music", "/srv/music"},
#endif
      {"Converted", std::nullopt},
      {"./Converted", std::nullopt},
      {"~ann/Music", std::nullopt},
  };
  for (const Case& each : cases) {
    std::optional<std::string> full = fullOutputFolder(each.typed);
    // Only a present path is respelled; a refused one stays empty and compares equal to
    // `std::nullopt`.
    if (full) full = slashed(*full);
    EXPECT_EQ(full, each.full) << each.typed;
  }
}

// Relative input is accepted here, unlike in the window: "out" becomes the working folder plus
// "/out".
TEST(OutputFolder, TheCommandLineReadsRelativePathsAgainstTheWorkingFolder) {
  testing_support::TemporaryHome home;
  testing_support::TemporaryFolder working;
  InFolder in(working.path());
  struct Case {
    const char* given;
    std::string full;
  } cases[] = {
      {"out", working.path() + "/out"},
      {"./out/mp3", working.path() + "/out/mp3"},
      {".", working.path()},
      {"~/Converted", home.path() + "/Converted"},
#ifdef _WIN32
      // Windows resolves a parent step, and a path from the root takes the working drive.
      {"..\\out", working.path().substr(0, working.path().rfind('/')) + "/out"},
      {"\\srv\\music\\", working.path().substr(0, 2) + "/srv/music/"},
      {"D:\\music", "D:/music"},
#else
      {"../out", working.path() + "/../out"},
      {"/srv/music/", "/srv/music/"},
#endif
  };
  for (const Case& each : cases) {
    EXPECT_EQ(slashed(commandLineOutputFolder(each.given)), each.full) << each.given;
  }
}

}  // namespace
}  // namespace core
