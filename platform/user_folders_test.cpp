/*
 * Points the environment at temporary folders and compares the paths that the home and documents
 * lookups give back. Windows has its own pair of tests around USERPROFILE; elsewhere they work
 * with HOME and a user-dirs.dirs file. The lookups read the environment and that file anew on
 * every call, so the order of setting and calling decides what a test sees.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "test_support.h"

namespace platform {
namespace {

#ifdef _WIN32
TEST(HomeFolder, IsUserProfileAndWithoutItTheProfileTheSystemKeeps) {
  testing_support::TemporaryFolder folder;
  {
    testing_support::ScopedEnvironmentVariable profile("USERPROFILE", folder.path());
    EXPECT_EQ(homeFolder(), folder.path());
  }
  // The profile the system keeps differs from one machine to the next, so only its being absolute
  // can be checked.
  testing_support::ScopedEnvironmentVariable unset("USERPROFILE", std::nullopt);
  EXPECT_TRUE(isAbsolutePath(homeFolder())) << homeFolder();
}

TEST(DocumentsFolder, IsTheUsersDocumentsAndMovesWithTheProfile) {
  const std::string documents = documentsFolder();
  EXPECT_TRUE(isAbsolutePath(documents)) << documents;
  EXPECT_FALSE(endsWithSeparator(documents)) << documents;
  EXPECT_NE(documents, homeFolder());

  // Taken before USERPROFILE changes: afterwards homeFolder() gives the temporary folder, and the
  // real Documents would not lie below it.
  const std::optional<std::string> inProfile = pathBelow(homeFolder(), documents);
  testing_support::TemporaryFolder elsewhere;
  testing_support::ScopedEnvironmentVariable profile("USERPROFILE", elsewhere.path());
  if (!inProfile) GTEST_SKIP() << "the Documents lie outside the profile: " << documents;
  EXPECT_EQ(documentsFolder(), joinPath(elsewhere.path(), *inProfile));
}
#else

TEST(HomeFolder, IsHomeAndWithoutItTheUsersDatabaseEntry) {
  testing_support::TemporaryHome home;
  EXPECT_EQ(homeFolder(), home.path());
  testing_support::ScopedEnvironmentVariable unset("HOME", std::nullopt);
  EXPECT_TRUE(isAbsolutePath(homeFolder())) << homeFolder();
}

TEST(DocumentsFolder, WithoutUserDirsFileIsDocumentsInHome) {
  testing_support::TemporaryHome home;
  EXPECT_EQ(documentsFolder(), home.path() + "/Documents");
}

TEST(DocumentsFolder, FollowsTheUserDirsFile) {
  struct Case {
    const char* content;
    // True when `expected` follows the temporary home's path, which is known only inside the loop.
    bool inHome;
    std::string expected;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", true, "/Dokumente"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR = \"$HOME/文档/\"\n",
       true, "/文档"},
      {"XDG_DOCUMENTS_DIR=\"/srv/shared docs\"", false, "/srv/shared docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", true, "/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", true, ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", true, "/B"},
      {"XDG_DOCUMENTS_DIR=\"docs\"\n", true, "/Documents"},
      {"XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", true, "/Documents"},
      {"XDG_DOCUMENTS_DIR_OLD=\"$HOME/Old\"\n", true, "/Documents"},
  };
  for (const Case& c : cases) {
    testing_support::TemporaryHome home;
    std::filesystem::create_directories(home.path() + "/.config");
    // The unnamed stream closes at the end of this statement, so the content is on disk before the
    // lookup reads it.
    std::ofstream(home.path() + "/.config/user-dirs.dirs") << c.content;
    EXPECT_EQ(documentsFolder(), (c.inHome ? home.path() : "") + c.expected) << c.content;
  }
}

TEST(DocumentsFolder, ReadsUserDirsFromAnAbsoluteConfigHome) {
  testing_support::TemporaryHome home;
  testing_support::TemporaryFolder config;
  config.write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Elsewhere\"\n");
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  EXPECT_EQ(documentsFolder(), home.path() + "/Elsewhere");
  // A relative value is ignored, so the lookup turns to .config in the home, where this test wrote
  // no file, and ends at the default.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  EXPECT_EQ(documentsFolder(), home.path() + "/Documents");
  unsetenv("XDG_CONFIG_HOME");
}

#endif

}  // namespace
}  // namespace platform
