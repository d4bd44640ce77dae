#include "core/output_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.h"

namespace core {
namespace {

TEST(OutputFolder, PathsAreBuiltFromAFolderEndingWithOneSeparator) {
  EXPECT_EQ(folderWithSeparator("out"), "out/");
  EXPECT_EQ(folderWithSeparator("/tmp/out/"), "/tmp/out/");
  EXPECT_EQ(folderWithSeparator(""), "");
}

// The working folder for as long as it lives.
class InFolder {
 public:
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
  InFolder in(working.path());
  struct Case {
    const char* typed;
    std::optional<std::string> full;
  } cases[] = {
      {"~/Converted", home.path() + "/Converted"},
      {"~/Converted/", home.path() + "/Converted/"},
      {"~", home.path()},
      {"/srv/music", "/srv/music"},
      {"Converted", std::nullopt},
      {"./Converted", std::nullopt},
      {"~ann/Music", std::nullopt},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(fullOutputFolder(each.typed), each.full) << each.typed;
  }
}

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
      {"../out", working.path() + "/../out"},
      {"~/Converted", home.path() + "/Converted"},
      {"/srv/music/", "/srv/music/"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(commandLineOutputFolder(each.given), each.full) << each.given;
  }
}

}  // namespace
}  // namespace core
