#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "test_support.h"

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
#ifdef _WIN32
      {"C:\\Music\\live.set.WAV", "live.set.WAV", "C:\\Music\\", ".WAV"},
      {"C:/Music\\Mixed/a.MP3", "a.MP3", "C:/Music\\Mixed/", ".MP3"},  // both separators
      {"C:\\", "", "C:\\", ""},
      {"\\\\server\\share\\歌.flac", "歌.flac", "\\\\server\\share\\", ".flac"},
      {"\\\\?\\C:\\long\\a.wav", "a.wav", "\\\\?\\C:\\long\\", ".wav"},
#else
      {"/music/back\\slash.wav", "back\\slash.wav", "/music/", ".wav"},  // a name's own character
#endif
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
#ifdef _WIN32
      {"C:\\Music", "C:\\Music\\", "C:\\Music"},
      {"C:/Music/", "C:/Music/", "C:/Music"},  // the separator it has is kept
      {"C:\\Music/\\", "C:\\Music/\\", "C:\\Music"},
      // A drive's root keeps its separator: "C:" alone is the drive's current folder.
      {"C:\\", "C:\\", "C:\\"},
      {"C:/", "C:/", "C:/"},
      {"C:\\\\", "C:\\\\", "C:\\"},
      {"\\\\server\\share\\", "\\\\server\\share\\", "\\\\server\\share"},
      {"\\\\?\\C:\\", "\\\\?\\C:\\", "\\\\?\\C:\\"},
      {"\\", "\\", "\\"},
      {"music.d", "music.d\\", "music.d"},
#else
      {"/music", "/music/", "/music"},
      {"/music/", "/music/", "/music"},
      {"/music///", "/music///", "/music"},
      {"/", "/", "/"},
      {"music.d", "music.d/", "music.d"},
#endif
      {"", "", ""},
  };
  for (const FolderForm& each : cases) {
    SCOPED_TRACE(each.given);
    EXPECT_EQ(withTrailingSeparator(each.given), each.withSeparator);
    EXPECT_EQ(endsWithSeparator(each.given),
              !std::string_view(each.given).empty() &&
                  isPathSeparator(std::string_view(each.given).back()));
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
#ifdef _WIN32
      {"C:\\Music", "C:/Music/a.wav", "a.wav"},  // either separator on either side
      {"C:/Music/", "C:\\Music\\Artist\\a.wav", "Artist\\a.wav"},
      {"C:\\", "C:\\a.wav", "a.wav"},
      {"C:\\", "C:a.wav", std::nullopt},  // the drive's current folder, not its root
      {"\\\\server\\share", "\\\\server\\share\\x\\a.wav", "x\\a.wav"},
      {"\\\\server\\share", "\\\\server\\shared\\a.wav", std::nullopt},
#else
      {"/music", "/music\\a.wav", std::nullopt},  // a name's own character, not a separator
#endif
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.folder) + " | " + each.path);
    EXPECT_EQ(pathBelow(each.folder, each.path), each.below);
  }
}

TEST(Paths, TellsAbsoluteFromRelative) {
  struct Case {
    const char* path;
    bool absolute;
  } cases[] = {
      {"music/a.wav", false},
      {"-a.wav", false},
      {"", false},
#ifdef _WIN32
      {"C:\\Music\\a.wav", true},
      {"c:/Music/a.wav", true},
      {"C:\\", true},
      {"\\\\server\\share\\a.wav", true},
      {"//server/share/a.wav", true},
      {"\\\\?\\C:\\a.wav", true},
      {"\\\\.\\pipe\\x", true},
      // Both change with the current folder: the current drive's root, the drive's own folder.
      {"\\Music\\a.wav", false},
      {"/Music/a.wav", false},
      {"C:a.wav", false},
      {"C:", false},
      {"1:\\a.wav", false},
#else
      {"/music/a.wav", true},
      {"/", true},
      {"C:\\music", false},  // a name with a colon and a backslash in it
#endif
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.path);
    EXPECT_EQ(isAbsolutePath(each.path), each.absolute);
  }
}

TEST(Paths, ReadsALeadingTildeAsTheHomeFolder) {
  struct Case {
    const char* path;
    const char* home;
    const char* expanded;
  } cases[] = {
#ifdef _WIN32
      {"~", "C:\\Users\\ann", "C:\\Users\\ann"},
      {"~\\", "C:\\Users\\ann", "C:\\Users\\ann\\"},
      {"~/Converted", "C:\\Users\\ann", "C:\\Users\\ann\\Converted"},
      {"~\\音乐\\新", "C:\\Users\\ann\\", "C:\\Users\\ann\\音乐\\新"},
      {"~ann\\Music", "C:\\Users\\ann", "~ann\\Music"},
      {"C:\\~\\x", "C:\\Users\\ann", "C:\\~\\x"},
#else
      {"~", "/home/ann", "/home/ann"},
      {"~/", "/home/ann", "/home/ann/"},
      {"~/Converted", "/home/ann", "/home/ann/Converted"},
      {"~/Converted", "/home/ann/", "/home/ann/Converted"},
      {"~/音乐/新", "/home/ann", "/home/ann/音乐/新"},
      {"~ann/Music", "/home/ann", "~ann/Music"},    // another user's home: not looked up
      {"~~/Music", "/home/ann", "~~/Music"},        // a folder whose name starts with "~"
      {"/music/~/x", "/home/ann", "/music/~/x"},    // only a leading one
      {"Converted/~", "/home/ann", "Converted/~"},  // nor at the end
#endif
      {"~/Converted", "", "~/Converted"},  // no home to read it as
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
#ifdef _WIN32
      {"C:\\Music\\.\\a.wav", "C:\\Music\\a.wav"},
      {"C:\\.", "C:\\"},  // the root keeps its separator
      {"C:/Music/./", "C:/Music/"},
      {"\\\\server\\share\\.\\a.wav", "\\\\server\\share\\a.wav"},
#endif
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.path);
    EXPECT_EQ(withoutCurrentFolderSteps(each.path), each.without);
  }
}

// Runs `work` with `folder` as the current folder.
template <typename Work>
void inFolder(const std::string& folder, Work work) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::u8path(folder));
  work();
  std::filesystem::current_path(previous);
}

#ifdef _WIN32
// As the system reads a relative path: "." and ".." steps go in the text, '/' becomes '\', "\x"
// is on the current folder's drive.
TEST(Paths, RelativePathsAreMadeAbsoluteAsTheSystemReadsThem) {
  testing_support::TemporaryFolder folder;
  std::string current = folder.path();
  for (char& c : current) {
    if (c == '/') c = '\\';
  }
  const std::string longName(200, 'n');
  const std::string longPath = longName + "\\" + longName + "\\a.wav";
  std::string inside, stepped, onTheDrive, kept, longOne;
  inFolder(folder.path(), [&] {
    inside = absolutePath("sub/café.mp3");
    stepped = absolutePath("sub\\..\\b.wav");
    onTheDrive = absolutePath("\\rooted.wav");
    kept = absolutePath("C:/already/here.wav");
    longOne = absolutePath(longPath);
  });
  EXPECT_EQ(inside, current + "\\sub\\café.mp3");
  EXPECT_EQ(stepped, current + "\\b.wav");
  EXPECT_EQ(onTheDrive, current.substr(0, 2) + "\\rooted.wav");
  EXPECT_EQ(kept, "C:/already/here.wav");
  // Longer than the system's old limit, and given back without a long-path prefix.
  EXPECT_EQ(longOne, current + "\\" + longPath);
}
#else
TEST(Paths, RelativePathsAreMadeAbsoluteAgainstTheCurrentFolder) {
  testing_support::TemporaryFolder folder;
  std::string made;
  std::string kept;
  inFolder(folder.path(), [&] {
    made = absolutePath("sub/caf\xe9.mp3");
    kept = absolutePath("/already/here.wav");
  });
  EXPECT_EQ(made, folder.path() + "/sub/caf\xe9.mp3");
  EXPECT_EQ(kept, "/already/here.wav");
}
#endif

}  // namespace
}  // namespace platform
