/*
 * Checks folder listing, path probing and path joining against real files in a temporary folder.
 * Each test that touches the disk makes its own folder and entries, so the tests do not depend on
 * one another's order. Where systems differ, as with devices, pipes and separators, the
 * preprocessor picks the cases for the one being built.
 */
#include "platform/folder_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/file_content.h"
#include "platform/files.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows_text.h"
#else
#include <sys/stat.h>
#endif

namespace platform {
namespace {

using testing_support::TemporaryFolder;

TEST(ListFolder, ListsEveryEntryButTheFolderAndItsParent) {
  TemporaryFolder folder;
  folder.write("a.wav", "");
  ASSERT_TRUE(createFolder(pathInFolder(folder.path(), "子文件夹")));
  // Names beyond ASCII, one with a space and an emoji, must come back byte for byte as they were
  // given.
  ASSERT_TRUE(createEmptyFile(pathInFolder(folder.path(), "歌 🎵.flac")));
  const FolderListing listing = listFolder(folder.path());
  EXPECT_EQ(listing.problem, "");
  // Compared as sets because a listing promises no order.
  EXPECT_EQ(std::set<std::string>(listing.names.begin(), listing.names.end()),
            (std::set<std::string>{"a.wav", "子文件夹", "歌 🎵.flac"}));
  EXPECT_EQ(listFolder(pathInFolder(folder.path(), "子文件夹")).names, std::vector<std::string>{});

  // A missing name and a plain file fail for different reasons, but both must give a reason and no
  // names, so that a caller can tell them from an empty folder.
  for (const std::string& notAFolder : {folder.file("missing"), folder.file("a.wav")}) {
    const FolderListing refused = listFolder(notAFolder);
    EXPECT_TRUE(refused.names.empty()) << notAFolder;
    EXPECT_NE(refused.problem, "") << notAFolder;
  }
}

TEST(PathStatus, TellsWhatStandsThereWithoutOpeningItForGood) {
  TemporaryFolder folder;
  const std::string file = folder.write("a.wav", "sound");
  const PathStatus ofFile = pathStatus(file);
  EXPECT_EQ(ofFile.kind, PathKind::File);
  EXPECT_TRUE(ofFile.readable) << ofFile.problem;
  const PathStatus ofFolder = pathStatus(folder.path());
  EXPECT_EQ(ofFolder.kind, PathKind::Folder);
  EXPECT_TRUE(ofFolder.readable) << ofFolder.problem;
  // One folder by two spellings is one folder.
  const PathStatus again = pathStatus(folder.path() + "/.");
  EXPECT_EQ(std::pair(again.device, again.inode), std::pair(ofFolder.device, ofFolder.inode));
  // The file lies in that very folder, so the device may match; the inode has to differ.
  EXPECT_NE(std::pair(ofFile.device, ofFile.inode), std::pair(ofFolder.device, ofFolder.inode));

  const PathStatus missing = pathStatus(folder.file("missing.wav"));
  EXPECT_EQ(missing.kind, PathKind::Missing);
  EXPECT_FALSE(missing.readable);
  EXPECT_NE(missing.problem, "");

#ifdef _WIN32
  EXPECT_EQ(pathStatus("NUL").kind, PathKind::Device);
  // Told by its name: asking the pipe itself would connect to it.
  EXPECT_EQ(pathStatus("\\\\.\\pipe\\tarnvox-no-such-pipe").kind, PathKind::Pipe);
  // A file its holder shares with nobody cannot be read, and the reason says why.
  HANDLE held = CreateFileW(windows::wideFromUtf8(file).c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // Probed while `held` is still open, since the refusal lasts only that long. Opening for
  // attributes alone still succeeds, so the kind is File although reading is refused.
  const PathStatus locked = pathStatus(file);
  CloseHandle(held);
  EXPECT_EQ(locked.kind, PathKind::File);
  EXPECT_FALSE(locked.readable);
  EXPECT_EQ(locked.problem, windows::errorText(ERROR_SHARING_VIOLATION));
#else
  EXPECT_EQ(pathStatus("/dev/null").kind, PathKind::Device);
  // A FIFO without a writer would block whoever opened it for reading.
  ASSERT_EQ(mkfifo(folder.file("fifo").c_str(), 0600), 0);
  // Returns at once with no writer present, because the probe asks stat() and access() and opens
  // nothing.
  EXPECT_EQ(pathStatus(folder.file("fifo")).kind, PathKind::Pipe);
#endif
}

TEST(PathInFolder, JoinsWithOneSeparator) {
#ifdef _WIN32
  EXPECT_EQ(pathInFolder("C:\\Music", "a.wav"), "C:\\Music\\a.wav");
  // A folder that already ends in a separator gets no second one.
  EXPECT_EQ(pathInFolder("C:\\", "a.wav"), "C:\\a.wav");
  EXPECT_EQ(pathInFolder("C:/Music/", "a.wav"), "C:/Music/a.wav");
#else
  EXPECT_EQ(pathInFolder("/music", "a.wav"), "/music/a.wav");
  EXPECT_EQ(pathInFolder("/", "a.wav"), "/a.wav");
#endif
  // With no folder the name stays relative.
  EXPECT_EQ(pathInFolder("", "a.wav"), "a.wav");
}

}  // namespace
}  // namespace platform
