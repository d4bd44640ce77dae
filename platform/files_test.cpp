/*
 * Runs the file and folder calls against the real file system, mainly inside temporary folders.
 * Within a test the steps build on each other: a file is made exclusively, written by name,
 * renamed and removed, with its identity or lock checked along the way. Their order matters, above
 * all around file.reset(), which lets go of a held file, ends its lock and on some systems is what
 * finally frees a removed name.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/file_content.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"
#include "platform/sequential_file.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace platform {
namespace {

using testing_support::TemporaryFolder;

TEST(CreateFolders, CreatesEveryMissingLevel) {
  TemporaryFolder folder;
  std::string nested = folder.file("new/deeper/out");
  EXPECT_TRUE(createFolders(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // On Linux the trailing slash makes the loop in createFolders reach the full path itself, so the
  // final check sees the folder a second time.
  EXPECT_TRUE(createFolders(nested + "/"));  // there already
}

TEST(CreateFolders, FileInTheWayIsNoFolder) {
  TemporaryFolder folder;
  std::string file = folder.write("plain", "not a folder");
  // The name is taken by a file, so creating the folder fails and the closing isDirectory check
  // says no.
  EXPECT_FALSE(createFolders(file));
  // Here the file stands in the middle of the path: it is passed over as a level that cannot be
  // made, and nothing can be created below it.
  EXPECT_FALSE(createFolders(file + "/below"));
  EXPECT_FALSE(createFolders(""));
}

// Names beyond the basic plane and beyond ASCII reach the system whole and come back the same.
TEST(Files, NamesInChineseAndEmojiAreMadeRenamedListedAndRemoved) {
  TemporaryFolder folder;
  const std::string chinese = joinPath(folder.path(), "转换后的歌.mp3");
  const std::string emoji = joinPath(folder.path(), "🎵 mix 🎧.flac");
  const std::string renamed = joinPath(folder.path(), "已转换 🎶.flac");

  ExclusiveFile made = createFileExclusively(chinese);
  ASSERT_EQ(made.outcome, ExclusiveFile::Outcome::Created) << made.error;
  ASSERT_TRUE(replaceFileContent(emoji, "notes"));
  EXPECT_TRUE(pathExists(chinese));
  EXPECT_EQ(fileSize(emoji), 5u);
  EXPECT_EQ(identityOf(chinese), made.file->identity());

  std::string error;
  EXPECT_EQ(renameWithoutReplacing(emoji, renamed, &error), NoReplaceRename::Renamed) << error;
  EXPECT_EQ(readFileContent(renamed), "notes");
  const FolderListing listing = listFolder(folder.path());
  EXPECT_EQ(listing.problem, "");
  // Compared as sets, since filesInFolder promises no order and the test should not depend on one.
  EXPECT_EQ(std::set<std::string>(listing.names.begin(), listing.names.end()),
            (std::set<std::string>{"转换后的歌.mp3", "已转换 🎶.flac"}));
  const std::vector<std::string> files = filesInFolder(folder.path());
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()),
            (std::set<std::string>{chinese, renamed}));

  EXPECT_TRUE(removeFileIfIdentical(chinese, made.file->identity()));
  EXPECT_TRUE(removeFile(renamed));
  // Removed while held: where the file system keeps the name until the holder lets go (Windows
  // before 10, or Wine), it goes then.
  made.file.reset();
  EXPECT_FALSE(pathExists(chinese));
  EXPECT_FALSE(pathExists(renamed));
  EXPECT_EQ(listFolder(folder.path()).names, std::vector<std::string>{});
}

// Deeper than Windows' old 260-character limit, which its calls keep unless told otherwise.
TEST(Files, APathLongerThanTheOldLimitWorksThroughout) {
  TemporaryFolder folder;
  std::string deep = folder.path();
  // Three levels of 100 characters, each with a separator, add 303 to the temporary folder's own
  // length, which is past 260 whatever that folder is called.
  for (int level = 0; level < 3; ++level) deep = joinPath(deep, std::string(100, 'a' + level));
  const std::string file = joinPath(deep, "长的名字.wav");
  ASSERT_GT(file.size(), 300u);

  ASSERT_TRUE(createFolders(deep));
  EXPECT_TRUE(isDirectory(deep));
  ExclusiveFile made = createFileExclusively(file, true);
  ASSERT_EQ(made.outcome, ExclusiveFile::Outcome::Created) << made.error;
  std::string error;
  // The writer opens by name the file that is still held and locked above; the identity check
  // after the rename shows that it wrote into that same file.
  auto writer = SequentialWriter::create(file, &error);
  ASSERT_TRUE(writer) << error;
  ASSERT_TRUE(writer->write("long way down", &error)) << error;
  ASSERT_TRUE(writer->close(&error)) << error;
  // "long way down" is 13 bytes, and the file was empty when it was made.
  EXPECT_EQ(fileSize(file), 13u);
  EXPECT_EQ(pathStatus(file).kind, PathKind::File);
  EXPECT_TRUE(pathStatus(file).readable);
  EXPECT_EQ(listFolder(deep).names, std::vector<std::string>{"长的名字.wav"});
  EXPECT_EQ(filesInFolder(deep), std::vector<std::string>{file});

  const std::string moved = joinPath(deep, "moved.wav");
  ASSERT_TRUE(renameFile(file, moved, &error)) << error;
  EXPECT_EQ(followedIdentityOf(moved), made.file->identity());
  EXPECT_FALSE(removeFileUnlessInUse(moved));  // still held
  made.file.reset();
  EXPECT_TRUE(removeFileUnlessInUse(moved));
  EXPECT_FALSE(pathExists(moved));

  const std::string settings = joinPath(deep, "settings.ini");
  // The first call finds no file at the target and the second one does. On Windows these are two
  // branches, MoveFileExW and ReplaceFileW, and both must cope with the long path.
  ASSERT_TRUE(replaceFileContent(settings, "first"));
  ASSERT_TRUE(replaceFileContent(settings, "replaced"));
  EXPECT_EQ(readFileContent(settings), "replaced");
  EXPECT_TRUE(removeFile(settings));
  EXPECT_EQ(listFolder(deep).names, std::vector<std::string>{});
}

TEST(Files, AnExclusiveFileIsMadeOnlyWhereNothingStands) {
  TemporaryFolder folder;
  const std::string taken = folder.write("taken.wav", "theirs");
  std::filesystem::create_directory(std::filesystem::u8path(folder.file("a folder")));
  for (const std::string& path : {taken, folder.file("a folder")}) {
    SCOPED_TRACE(path);
    // The refusal comes from the creation itself, before any lock is tried; a folder takes the
    // name just as a file does.
    ExclusiveFile refused = createFileExclusively(path, true);
    EXPECT_EQ(refused.outcome, ExclusiveFile::Outcome::NameTaken) << refused.error;
    EXPECT_FALSE(refused.file);
  }
  // A refused call must leave the content alone, so the file may not be truncated on the way.
  EXPECT_EQ(testing_support::fileContent(taken), "theirs");

  ExclusiveFile first = createFileExclusively(folder.file("new.wav"));
  ASSERT_EQ(first.outcome, ExclusiveFile::Outcome::Created);
  // The first file was made without a lock, so it is the name alone that refuses the second call.
  EXPECT_EQ(createFileExclusively(folder.file("new.wav")).outcome,
            ExclusiveFile::Outcome::NameTaken);

  // A missing parent folder is neither success nor a taken name, and it is the case that must
  // carry a reason.
  ExclusiveFile failed = createFileExclusively(folder.file("missing/new.wav"));
  EXPECT_EQ(failed.outcome, ExclusiveFile::Outcome::Failed);
  EXPECT_FALSE(failed.error.empty());
}

// The lock tells a file in use to a sweep for leftovers, and stands in the way of nothing else:
// the program renames and removes its own file while it holds it, and the encoder writes it by
// name.
TEST(Files, ALockedFileStaysUntilItsHolderLetsGo) {
  TemporaryFolder folder;
  const std::string partial = folder.file(".a.tarnvox-part.MP3");
  ExclusiveFile held = createFileExclusively(partial, true);
  ASSERT_EQ(held.outcome, ExclusiveFile::Outcome::Created) << held.error;

  // Holder and sweep are the same process here. On Linux this still works, because flock belongs
  // to the open file and each open call makes its own.
  EXPECT_FALSE(removeFileUnlessInUse(partial));
  EXPECT_TRUE(pathExists(partial));

  std::string error;
  auto encoder = SequentialWriter::create(partial, &error);
  ASSERT_TRUE(encoder) << error;
  ASSERT_TRUE(encoder->write("encoded", &error) && encoder->close(&error)) << error;
  const std::string second = folder.file(".b.tarnvox-part.MP3");
  ASSERT_EQ(renameWithoutReplacing(partial, second, &error), NoReplaceRename::Renamed) << error;
  // The lock goes with the file and not with its name, so the rename does not free it.
  EXPECT_FALSE(removeFileUnlessInUse(second));
  EXPECT_EQ(readFileContent(second), "encoded");
  // True alone would not prove the removal, since the call also returns true when another file
  // stands under the name; the pathExists check below settles it.
  EXPECT_TRUE(removeFileIfIdentical(second, held.file->identity()));
  held.file.reset();
  EXPECT_FALSE(pathExists(second));

  // An unlocked file, and a locked one once let go, are leftovers.
  ExclusiveFile unlocked = createFileExclusively(partial, false);
  ASSERT_EQ(unlocked.outcome, ExclusiveFile::Outcome::Created);
  EXPECT_TRUE(removeFileUnlessInUse(partial));
  unlocked.file.reset();  // where the name stays until its last holder lets go
  // This creation succeeds only if the name is free again, so it also confirms the removal before
  // it.
  ExclusiveFile released = createFileExclusively(partial, true);
  ASSERT_EQ(released.outcome, ExclusiveFile::Outcome::Created);
  // Letting go ends the lock but leaves the file on the disk, as a program that stopped halfway
  // would.
  released.file.reset();
  EXPECT_TRUE(removeFileUnlessInUse(partial));
  EXPECT_FALSE(pathExists(partial));
  EXPECT_FALSE(removeFileUnlessInUse(folder.path()));  // a folder is never a leftover
}

TEST(Files, AFileKeepsItsIdentityThroughARenameAndOnlyItIsRemovedByIt) {
  TemporaryFolder folder;
  const std::string first = folder.write("first.wav", "1");
  const std::string second = folder.write("second.wav", "2");
  const std::optional<FileIdentity> identity = identityOf(first);
  ASSERT_TRUE(identity);
  EXPECT_EQ(followedIdentityOf(first), identity);
  EXPECT_NE(identityOf(second), identity);
  EXPECT_EQ(identityOf(folder.file("missing")), std::nullopt);

  std::string error;
  // The first file takes over the second's name and brings its identity along; the file with "2"
  // is gone.
  ASSERT_TRUE(renameFile(first, second, &error)) << error;  // replaces the second
  EXPECT_EQ(identityOf(second), identity);
  EXPECT_EQ(readFileContent(second), "1");
  // A refused rename leaves third.wav where it was, and the next step needs it there.
  EXPECT_EQ(renameWithoutReplacing(folder.write("third.wav", "3"), second, &error),
            NoReplaceRename::NameTaken);
  EXPECT_EQ(readFileContent(second), "1");

  // Another file under the name now: it stays.
  ASSERT_TRUE(renameFile(folder.file("third.wav"), second, &error)) << error;
  // The identity belongs to the file with "1", which the rename replaced, so the call returns true
  // without removing anything. third.wav was made while that file still existed, so the two cannot
  // share an inode number, although nothing is held open here.
  EXPECT_TRUE(removeFileIfIdentical(second, *identity));
  EXPECT_EQ(readFileContent(second), "3");
  // On Linux, success and NameTaken leave the error text alone, so what is found in it afterwards
  // comes from this failure.
  EXPECT_FALSE(renameFile(folder.file("missing"), second, &error));
  EXPECT_FALSE(error.empty());
}

TEST(Files, OnlyARegularFileIsNoSpecialFile) {
  TemporaryFolder folder;
  EXPECT_FALSE(isSpecialFile(folder.write("plain.wav", "")));
  // Nothing at the path is not special either: a reader fails at once there instead of waiting.
  EXPECT_FALSE(isSpecialFile(folder.file("missing.wav")));
  EXPECT_TRUE(isSpecialFile(folder.path()));
#ifdef _WIN32
  // Device names stand in every folder, with any extension.
  for (const char* device : {"NUL", "nul.wav", "CON", "COM1.mp3"}) {
    EXPECT_TRUE(isSpecialFile(device)) << device;
    EXPECT_TRUE(isSpecialFile(joinPath(folder.path(), device))) << device;
  }
  EXPECT_TRUE(isSpecialFile("\\\\.\\pipe\\anything"));
  // The name only begins with CON; a device name has to fill the whole part before the extension.
  EXPECT_FALSE(isSpecialFile(folder.write("console.wav", "")));
#else
  // stat succeeds on it and reports a character device, which is not a regular file.
  EXPECT_TRUE(isSpecialFile("/dev/null"));
#endif
}

#ifdef _WIN32
// Windows runs a file by its extension; there is no permission bit to look at.
TEST(Files, AProgramIsAFileWithAProgramsExtension) {
  TemporaryFolder folder;
  // Mixed case is included because the extension must be recognised without regard to case.
  for (const char* name : {"tool.exe", "TOOL2.EXE", "old.com", "script.bat", "script.Cmd"}) {
    EXPECT_TRUE(isExecutableFile(folder.write(name, ""))) << name;
  }
  // "exe" is a bare name without an extension, and in "tool.exe.txt" only the last extension
  // counts.
  for (const char* name : {"song.mp3", "exe", "tool.exe.txt"}) {
    EXPECT_FALSE(isExecutableFile(folder.write(name, ""))) << name;
  }
  std::filesystem::create_directory(std::filesystem::u8path(folder.file("folder.exe")));
  // The extension is right but a folder is no program, so the kind of file must be looked at as
  // well.
  EXPECT_FALSE(isExecutableFile(folder.file("folder.exe")));
  EXPECT_FALSE(isExecutableFile(folder.file("missing.exe")));
}
#endif

TEST(Files, TheRunningProgramIsFound) {
  const std::string program = executablePath();
  EXPECT_TRUE(isAbsolutePath(program)) << program;
  EXPECT_TRUE(isExecutableFile(program)) << program;
  // executableFolder keeps its closing separator, so adding the bare file name must give back the
  // full path exactly.
  EXPECT_EQ(executableFolder() + fileNameOf(program), program);
  EXPECT_TRUE(endsWithSeparator(executableFolder()));
}

}  // namespace
}  // namespace platform
