#include "platform/trash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "test_support.h"

#ifdef _WIN32
#include "platform/file_content.h"
#include "platform/files.h"
#include "platform/paths.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
// The Recycle Bin keeps what it needs to restore a file in its own hidden folders, which
// Explorer reads: what is seen here is that the file leaves its place, and what happens when
// it cannot.
TEST(RecycleBin, TakesAFileAwayFromItsPlace) {
  testing_support::TemporaryFolder folder;
  const std::string file = joinPath(folder.path(), "原来的歌 🎵.wav");
  ASSERT_TRUE(replaceFileContent(file, "sound"));
  EXPECT_EQ(moveToTrash(file), std::nullopt);
  EXPECT_FALSE(pathExists(file));
}

TEST(RecycleBin, AFileThatCannotGoStaysWithTheReason) {
  testing_support::TemporaryFolder folder;
  const std::optional<std::string> missing = moveToTrash(folder.file("missing.wav"));
  ASSERT_TRUE(missing);
  EXPECT_NE(missing->find("cannot find"), std::string::npos) << *missing;
  const std::optional<std::string> root = moveToTrash("C:\\");
  ASSERT_TRUE(root);
  EXPECT_NE(root->find("names no file"), std::string::npos) << *root;

  // The shell's delete knows no long paths: the file stays rather than going for good.
  const std::string deep = joinPath(folder.path(), std::string(150, 'd'));
  ASSERT_TRUE(createFolders(deep));
  const std::string file = joinPath(deep, std::string(150, 'f') + ".wav");
  ASSERT_TRUE(replaceFileContent(file, "kept"));
  const std::optional<std::string> tooLong = moveToTrash(file);
  ASSERT_TRUE(tooLong);
  EXPECT_NE(tooLong->find("too long"), std::string::npos) << *tooLong;
  EXPECT_EQ(readFileContent(file), "kept");
}
#else

namespace fs = std::filesystem;
using testing_support::fileContent;
using testing_support::fileNamesIn;

// The Trash info of a trashed file, as a file manager reads it back.
std::string infoOf(const std::string& trash, const std::string& name) {
  return fileContent(trash + "/info/" + name + ".trashinfo");
}

// `path` as Path= holds it, and any deletion date.
std::regex infoFor(const std::string& path) {
  return std::regex("\\[Trash Info\\]\nPath=" + path +
                    "\nDeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\n");
}

class TrashTest : public ::testing::Test {
 protected:
  testing_support::TemporaryHome home_;
  testing_support::TemporaryFolder folder_;
  // Where the trashed files go: the default below the temporary home.
  std::string trash() const { return home_.path() + "/.local/share/Trash"; }
};

TEST_F(TrashTest, MovesTheFileWithItsPlaceAndTimeAndNumbersASecondOfTheSameName) {
  fs::create_directories(folder_.file("one"));
  fs::create_directories(folder_.file("two two"));
  const std::string first = folder_.write("one/x.wav", "first");
  const std::string second = folder_.write("two two/x.wav", "second");

  EXPECT_EQ(moveToTrash(first), std::nullopt);
  EXPECT_EQ(moveToTrash(second), std::nullopt);

  EXPECT_FALSE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(fileNamesIn(trash() + "/files"), (std::set<std::string>{"x.wav", "x.2.wav"}));
  EXPECT_EQ(fileContent(trash() + "/files/x.wav"), "first");
  EXPECT_EQ(fileContent(trash() + "/files/x.2.wav"), "second");
  EXPECT_TRUE(std::regex_match(infoOf(trash(), "x.wav"), infoFor(first)));
  // The space is written %20, as a URL writes it.
  EXPECT_TRUE(
      std::regex_match(infoOf(trash(), "x.2.wav"), infoFor(folder_.file("two%20two/x.wav"))))
      << infoOf(trash(), "x.2.wav");
  EXPECT_EQ(fs::status(trash()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(TrashTest, TheTrashFollowsXdgDataHomeWhenItIsAbsolute) {
  const std::string file = folder_.write("a.flac", "a");
  {
    testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", folder_.file("data"));
    EXPECT_EQ(moveToTrash(file), std::nullopt);
    EXPECT_TRUE(fs::exists(folder_.file("data/Trash/files/a.flac")));
  }
  // A relative one is not a base folder: the home's default stands.
  const std::string other = folder_.write("b.flac", "b");
  testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(moveToTrash(other), std::nullopt);
  EXPECT_TRUE(fs::exists(trash() + "/files/b.flac"));
}

TEST_F(TrashTest, ALinkGoesItselfAndTheFileItLeadsToStays) {
  const std::string target = folder_.write("target.wav", "sound");
  const std::string link = folder_.file("link.wav");
  fs::create_symlink(target, link);

  EXPECT_EQ(moveToTrash(link), std::nullopt);

  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fileContent(target), "sound");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(trash() + "/files/link.wav")));
  EXPECT_TRUE(std::regex_match(infoOf(trash(), "link.wav"), infoFor(link)));
}

TEST_F(TrashTest, AFileThatCannotGoStaysWithTheReasonAndLeavesNoInfo) {
  const std::string file = folder_.write("kept.wav", "kept");
  {
    // A file where the Trash's folder would be.
    testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME",
                                                        folder_.write("not-a-folder", ""));
    const std::optional<std::string> problem = moveToTrash(file);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find(folder_.file("not-a-folder/Trash")), std::string::npos) << *problem;
    EXPECT_EQ(fileContent(file), "kept");
  }
  const std::optional<std::string> gone = moveToTrash(folder_.file("missing.wav"));
  ASSERT_TRUE(gone);
  EXPECT_NE(gone->find("No such file"), std::string::npos) << *gone;

  // A folder whose Trash lies inside it cannot move there: the info file made for it goes again.
  const std::string outer = folder_.file("outer");
  testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", outer + "/data");
  fs::create_directories(outer);
  const std::optional<std::string> refused = moveToTrash(outer);
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->find("cannot move it to " + outer + "/data/Trash"), std::string::npos)
      << *refused;
  EXPECT_TRUE(fs::is_directory(outer));
  EXPECT_EQ(fileNamesIn(outer + "/data/Trash/info"), std::set<std::string>{});
}

TEST_F(TrashTest, ANameLeftInTheTrashWithoutItsInfoStaysTaken) {
  const std::string file = folder_.write("kept.wav", "new");
  fs::create_directories(trash() + "/info");
  fs::create_directories(trash() + "/files");
  std::ofstream(trash() + "/files/kept.wav") << "old";

  EXPECT_EQ(moveToTrash(file), std::nullopt);

  EXPECT_EQ(fileContent(trash() + "/files/kept.wav"), "old");
  EXPECT_EQ(fileContent(trash() + "/files/kept.2.wav"), "new");
  EXPECT_EQ(fileNamesIn(trash() + "/info"), std::set<std::string>{"kept.2.wav.trashinfo"});
}

TEST_F(TrashTest, ALongNameIsCutSoItsInfoFileFits) {
  const std::string name = std::string(250, 'n') + ".wav";
  const std::string file = folder_.write(name, "long");
  EXPECT_EQ(moveToTrash(file), std::nullopt);
  const std::set<std::string> trashed = fileNamesIn(trash() + "/files");
  ASSERT_EQ(trashed.size(), 1u);
  const std::string kept = *trashed.begin();
  EXPECT_TRUE(kept.ends_with(".wav")) << kept;
  EXPECT_LE(kept.size() + std::string(".trashinfo").size(), 255u);
  EXPECT_TRUE(std::regex_match(infoOf(trash(), kept), infoFor(file)));
}

// A file on another file system than the home Trash goes to the Trash at that file system's top,
// never across: /dev/shm is the one such place the tests can count on, where it is one.
TEST_F(TrashTest, AFileOnAnotherFileSystemGoesToThatFileSystemsOwnTrash) {
  const std::string top = "/dev/shm";
  struct stat shm {};
  struct stat home {};
  if (stat(top.c_str(), &shm) != 0 || stat(home_.path().c_str(), &home) != 0 ||
      shm.st_dev == home.st_dev || access(top.c_str(), W_OK) != 0)
    GTEST_SKIP() << top << " is no other writable file system here";
  const std::string own = top + "/.Trash-" + std::to_string(getuid());
  const bool madeHere = !fs::exists(own);
  const std::string name = "tarnvox-trash-test-" + std::to_string(getpid()) + ".wav";
  const std::string file = top + "/" + name;
  std::ofstream(file) << "elsewhere";

  const std::optional<std::string> problem = moveToTrash(file);

  // Whatever the outcome, nothing of the test stays in the shared folder.
  std::error_code ignored;
  std::string trashedName;
  for (const std::string& trash : {top + "/.Trash/" + std::to_string(getuid()), own}) {
    if (fs::exists(trash + "/files/" + name)) {
      trashedName = trash;
      EXPECT_EQ(fileContent(trash + "/files/" + name), "elsewhere");
      // Written from the file system's top, so it stays right wherever it is mounted.
      EXPECT_TRUE(std::regex_match(infoOf(trash, name), infoFor(name))) << infoOf(trash, name);
      fs::remove(trash + "/files/" + name, ignored);
      fs::remove(trash + "/info/" + name + ".trashinfo", ignored);
    }
  }
  fs::remove(file, ignored);
  if (madeHere) {
    for (const char* inside : {"/files", "/info", ""}) fs::remove(own + inside, ignored);
  }
  EXPECT_EQ(problem, std::nullopt);
  EXPECT_FALSE(trashedName.empty());
  EXPECT_FALSE(fs::exists(trash() + "/files/" + name));
}

#endif

}  // namespace
}  // namespace platform
