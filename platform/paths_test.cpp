#include "platform/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "test_support.h"

#include <optional>
#include <string>

namespace platform {
namespace {

struct PathParts {
  const char* path;
  const char* fileName;
  const char* folder;
  const char* extension;
};

TEST(Paths, TakesAPathApart) {
  const PathParts cases[] = {
      {"/music/live.set.wav", "live.set.wav", "/music/", ".wav"},
      {"/music/album.2024/track", "track", "/music/album.2024/", ""},  // a dot in the folder only
      {"/music/.hidden", ".hidden", "/music/", ""},
      {"/music/.hidden.wav", ".hidden.wav", "/music/", ".wav"},
      {"/music/name.", "name.", "/music/", "."},
      {"/music/文件夹/歌.mp3", "歌.mp3", "/music/文件夹/", ".mp3"},
      {"relative/name", "name", "relative/", ""},
      {"track.wav", "track.wav", "", ".wav"},  // no folder
      {"/music/", "", "/music/", ""},          // a trailing separator names no file
      {"/music//a.wav", "a.wav", "/music//", ".wav"},
      {"/", "", "/", ""},
      {"", "", "", ""},
  };
  for (const PathParts& each : cases) {
    SCOPED_TRACE(each.path);
    EXPECT_EQ(fileNameOf(each.path), each.fileName);
    EXPECT_EQ(folderOf(each.path), each.folder);
    EXPECT_EQ(extensionOf(each.path), each.extension);
  }
}

struct FolderForm {
  const char* given;
  const char* withSeparator;
  const char* withoutSeparators;
};

TEST(Paths, PutsSeparatorsWhereNamesMeet) {
  const FolderForm cases[] = {
      {"/music", "/music/", "/music"},      {"/music/", "/music/", "/music"},
      {"/music///", "/music///", "/music"}, {"/", "/", "/"},
      {"music.d", "music.d/", "music.d"},   {"", "", ""},
  };
  for (const FolderForm& each : cases) {
    SCOPED_TRACE(each.given);
    EXPECT_EQ(withTrailingSeparator(each.given), each.withSeparator);
    EXPECT_EQ(endsWithSeparator(each.given), std::string_view(each.given).ends_with('/'));
    EXPECT_EQ(withoutTrailingSeparators(each.given), each.withoutSeparators);
    // A name joins a folder after exactly the separator the folder has or is given.
    EXPECT_EQ(joinPath(each.given, "a.wav"), std::string(each.withSeparator) + "a.wav");
  }
}

TEST(Paths, TellsWhatLiesBelowAFolder) {
  struct Case {
    const char* folder;
    const char* path;
    std::optional<std::string> below;
  };
  const Case cases[] = {
      {"/music", "/music/Artist/Album/01.flac", "Artist/Album/01.flac"},
      {"/music/", "/music/a.wav", "a.wav"},
      {"/music//", "/music//a.wav", "a.wav"},
      {"music", "music/a.wav", "a.wav"},
      {".", "./a.wav", "a.wav"},
      {"/", "/a.wav", "a.wav"},
      {"/music", "/musical/a.wav", std::nullopt},  // a longer name, not a folder below
      {"/music", "/music", std::nullopt},
      {"/music", "/music/", std::nullopt},
      {"/music", "/other/a.wav", std::nullopt},
      {"/music", "music/a.wav", std::nullopt},  // spelt from elsewhere
      {"", "a.wav", std::nullopt},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.folder) + " | " + each.path);
    EXPECT_EQ(pathBelow(each.folder, each.path), each.below);
  }
}

TEST(Paths, TellsAbsoluteFromRelative) {
  EXPECT_TRUE(isAbsolutePath("/music/a.wav"));
  EXPECT_TRUE(isAbsolutePath("/"));
  EXPECT_FALSE(isAbsolutePath("music/a.wav"));
  EXPECT_FALSE(isAbsolutePath("-a.wav"));
  EXPECT_FALSE(isAbsolutePath(""));
}

TEST(Paths, ReadsALeadingTildeAsTheHomeFolder) {
  struct Case {
    const char* path;
    const char* home;
    const char* expanded;
  } cases[] = {
      {"~", "/home/ann", "/home/ann"},
      {"~/", "/home/ann", "/home/ann/"},
      {"~/Converted", "/home/ann", "/home/ann/Converted"},
      {"~/Converted", "/home/ann/", "/home/ann/Converted"},
      {"~/音乐/新", "/home/ann", "/home/ann/音乐/新"},
      {"~ann/Music", "/home/ann", "~ann/Music"},    // another user's home: not looked up
      {"~~/Music", "/home/ann", "~~/Music"},        // a folder whose name starts with "~"
      {"/music/~/x", "/home/ann", "/music/~/x"},    // only a leading one
      {"Converted/~", "/home/ann", "Converted/~"},  // nor at the end
      {"~/Converted", "", "~/Converted"},           // no home to read it as
      {"", "/home/ann", ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.path);
    EXPECT_EQ(withHomeExpanded(each.path, each.home), each.expanded);
  }
}

TEST(Paths, DropsCurrentFolderStepsButNotParentSteps) {
  struct Case {
    const char* path;
    const char* without;
  } cases[] = {
      {"/music/./a.wav", "/music/a.wav"},
      {"/music/.", "/music"},
      {"/music/./", "/music/"},
      {"/.", "/"},
      {"./out", "out"},
      {".", "."},
      {"/music/../out", "/music/../out"},
      {"/music/.hidden/a.", "/music/.hidden/a."},
      {"/music/..", "/music/.."},
      {"", ""},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.path);
    EXPECT_EQ(withoutCurrentFolderSteps(each.path), each.without);
  }
}

TEST(Paths, RelativePathsAreMadeAbsoluteAgainstTheCurrentFolder) {
  testing_support::TemporaryFolder folder;
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  const std::string made = absolutePath("sub/caf\xe9.mp3");
  const std::string kept = absolutePath("/already/here.wav");
  ASSERT_EQ(chdir(previous), 0);
  EXPECT_EQ(made, folder.path() + "/sub/caf\xe9.mp3");
  EXPECT_EQ(kept, "/already/here.wav");
}

}  // namespace
}  // namespace platform
