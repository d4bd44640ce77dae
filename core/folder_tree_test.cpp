/*
 * Builds a small music library on disk for each test and checks which files adding its folders
 * yields. filesForAddedPaths walks the tree and gives files and problems; one test hands its files
 * on to probeAndKeepAddedFiles, which drops those without sound. The fixture's constructor runs
 * the ffmpeg program and creates links and a FIFO, so the tests need ffmpeg on the search path and
 * a file system with both. The expected lists depend on exactly what the constructor creates, so a
 * new entry there changes them.
 */
#include "core/folder_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/probe_pool.h"
#include "test_support.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using testing_support::TemporaryFolder;

// A small music library: albums in artist folders, with what lies beside the sound in real ones.
class MusicLibrary : public ::testing::Test {
 protected:
  // Fatal assertions cannot stand in a constructor, hence EXPECT_TRUE here and the ASSERT_TRUE
  // inside tone(), which returns from tone() alone.
  MusicLibrary() {
    // "Album" and "Album (Live)" are there for the sort order: as whole strings "Album (Live)/01"
    // comes before "Album/01", because a space is less than a slash, while the tests expect the
    // folder names compared first. "Empty" must add neither a file nor a problem.
    for (const char* folder : {"Music/Artist B/Album", "Music/Artist B/Album (Live)",
                               "Music/Artist A", "Music/.cache", "Music/Empty"})
      fs::create_directories(folder_.file(folder));
    for (const char* name :
         {"Music/Artist B/Album/02 Two.wav", "Music/Artist B/Album/01 One.wav",
          "Music/Artist B/Album (Live)/01 One.wav", "Music/Artist A/Solo.wav", "Music/top.wav"})
      tone(name);
    // With errors as the lowest level logged and both output streams captured, empty output means
    // that the picture was made.
    EXPECT_TRUE(
        testing_support::commandOutput(
            "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=32x32 -frames:v 1 " +
            testing_support::shellQuoted(folder_.file("Music/Artist B/Album/cover.jpg")) + " 2>&1")
            .empty());
    // The cue sheet, the log and the cover are listed by the walk, which does not look for sound,
    // and go away at probing.
    folder_.write("Music/Artist B/Album/Album.cue", "FILE \"01 One.wav\" WAVE\n  TRACK 01 AUDIO\n");
    folder_.write("Music/Artist B/Album/rip.log", "Exact Audio Copy\n");
    folder_.write("Music/.hidden.wav", "x");
    folder_.write("Music/.cache/thumb.wav", "x");
    // A link back up the tree, a second way to a folder already walked, a linked file, a dangling
    // link and a FIFO.
    fs::create_directory_symlink("..", folder_.file("Music/Artist B/Album/up"));
    // This name sorts after "Artist A", and Solo.wav is expected once, under the real folder's
    // path.
    fs::create_directory_symlink(folder_.file("Music/Artist A"), folder_.file("Music/zz Artist A"));
    fs::create_symlink(folder_.file("Music/top.wav"), folder_.file("Music/linked.wav"));
    // The target is never created, so the link must be missing from the walk's result, unlike
    // linked.wav, which is listed under its own name.
    fs::create_symlink(folder_.file("Music/gone.wav"), folder_.file("Music/dangling.wav"));
    // Opening a FIFO to read waits for a writer, so a walk that let it through could hang the
    // probe. Its .wav name means that the extension alone cannot rule it out.
    mkfifo(folder_.file("Music/pipe.wav").c_str(), 0600);
  }

  void tone(const std::string& name) {
    ASSERT_TRUE(testing_support::generateTone(folder_.file(name), 0.5)) << name;
  }
  // The entry expected for a file found by adding the Music folder: its path together with the
  // folder it came from. Files given by themselves have an empty folder instead.
  AddedFile inMusic(const std::string& name) const {
    return {folder_.file("Music/" + name), folder_.file("Music")};
  }

  TemporaryFolder folder_;
};

TEST_F(MusicLibrary, FolderGivesItsWholeTreeSortedByPathWithoutHiddenEntriesOrLoops) {
  std::string single = folder_.write("single.txt", "picked by itself");
  // The order given is kept: the lone file, then the nine from Music, then the missing path, which
  // is no problem of the walk.
  AddedFiles added =
      filesForAddedPaths({single, folder_.file("Music"), folder_.file("missing.wav")});
  EXPECT_EQ(added.files, (std::vector<AddedFile>{
                             {single, ""},
                             // Name by name at each level: "Album" before "Album (Live)".
                             inMusic("Artist A/Solo.wav"),
                             inMusic("Artist B/Album/01 One.wav"),
                             inMusic("Artist B/Album/02 Two.wav"),
                             inMusic("Artist B/Album/Album.cue"),
                             inMusic("Artist B/Album/cover.jpg"),
                             inMusic("Artist B/Album/rip.log"),
                             inMusic("Artist B/Album (Live)/01 One.wav"),
                             inMusic("linked.wav"),
                             inMusic("top.wav"),
                             // Given by itself, so its probe will tell that it is missing.
                             {folder_.file("missing.wav"), ""},
                         }));
  EXPECT_EQ(added.problems, std::vector<std::string>{});
}

TEST_F(MusicLibrary, OnlyFilesThatHoldSoundAreTakenFromAFolder) {
  std::string single = folder_.write("single.txt", "picked by itself");
  // Artist B is added directly, so that is the folder its files must name, though Music lies above
  // it.
  AddedFiles added = filesForAddedPaths({folder_.file("Music/Artist B"), single});
  std::vector<ProbedFile> kept = probeAndKeepAddedFiles(added.files, makeMediaProber("ffmpeg"),
                                                        ProbePool::defaultWorkerCount());
  std::vector<std::string> paths;
  for (const ProbedFile& file : kept) paths.push_back(file.file.path);
  // The file picked by itself stays, to show that it cannot be read.
  EXPECT_EQ(paths, (std::vector<std::string>{folder_.file("Music/Artist B/Album/01 One.wav"),
                                             folder_.file("Music/Artist B/Album/02 Two.wav"),
                                             folder_.file("Music/Artist B/Album (Live)/01 One.wav"),
                                             single}));
  // Fatal, because the lines below index up to kept[3].
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_TRUE(kept[0].probe.hasAudio);
  EXPECT_EQ(kept[0].file.addedFromFolder, folder_.file("Music/Artist B"));
  EXPECT_FALSE(kept[3].probe.readable());
}

TEST_F(MusicLibrary, AFolderThatCannotBeReadIsNamedAndTheRestIsWalked) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
  // The permissions return before the checks, whatever these find, since a folder without them can
  // be neither listed nor emptied.
  fs::permissions(folder_.file("Music/Artist A"), fs::perms::none);
  AddedFiles added = filesForAddedPaths({folder_.file("Music")});
  fs::permissions(folder_.file("Music/Artist A"), fs::perms::owner_all);
  // The nine files of Music less Solo.wav. "zz Artist A" leads to the same locked folder, yet a
  // single problem is expected.
  EXPECT_EQ(added.files.size(), 8u);
  EXPECT_EQ(added.problems,
            std::vector<std::string>{folder_.file("Music/Artist A") + ": Permission denied"});
}

}  // namespace
}  // namespace core
