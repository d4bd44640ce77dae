/*
 * Checks reading, writing and caching of profile files on real files in a temporary folder. Tables
 * of cases cover the matching rules and the exact bytes after an edit, mostly by writing a file,
 * making one call and comparing. The other tests cover what must be refused, what has to survive a
 * replacement, and when a kept table may still answer. Tests that need permission bits, links or
 * FIFOs are left out on Windows.
 */
#include "platform/profile_file.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_content.h"
#include "test_support.h"

namespace platform {
namespace {

// Each row holds one rule. An expected "" and std::nullopt differ on purpose: "k=" is an empty
// value, whereas a key without '=' is no entry at all.
TEST(ReadProfileValue, MatchesNamesAsTheProfileCallsDo) {
  struct Case {
    const char* content;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
  } cases[] = {
      {"[destination]\nDestina=/home/u/out/\n", "destination", "Destina", "/home/u/out/"},
      {"[DESTINATION]\r\ndestina=C:\\out\\\r\n", "destination", "Destina", "C:\\out\\"},
      {"  [ list ]  \n\t GetHeaderCtrl()->SetItem(0,&hd) =  File Name \t\n", "list",
       "GetHeaderCtrl()->SetItem(0,&hd)", "File Name"},
      {"\xEF\xBB\xBF[a]\nk=v", "a", "k", "v"},
      {"[a]\nk=x=y\n", "a", "k", "x=y"},
      {"[a]\nk=\n", "a", "k", ""},
      {"[a]\nk=\"  kept blanks \"\n", "a", "k", "  kept blanks "},
      {"[a]\nk='quoted'\n", "a", "k", "quoted"},
      {"[a]\nk=\"half\n", "a", "k", "\"half"},
      {"[a]\nk=first\nk=second\n[a]\nk=third\n", "a", "k", "first"},
      {"[a]\n;k=comment\n#k=comment\nk\n", "a", "k", std::nullopt},
      {"k=before any section\n[a]\n", "a", "k", std::nullopt},
      {"[a]\nk=v\n[b]\n", "b", "k", std::nullopt},
      {"[a]\nother=v\n", "a", "k", std::nullopt},
      {"[ab]\nk=v\n", "a", "k", std::nullopt},
      {"", "a", "k", std::nullopt},
  };
  testing_support::TemporaryFolder folder;
  int number = 0;
  for (const Case& c : cases) {
    // Every case gets a file name of its own. With one shared path, a case of the same size
    // written at the same time could be answered from the table of the case before.
    std::string path = folder.write(std::to_string(++number) + ".ini", c.content);
    EXPECT_EQ(readProfileValue(path, c.section, c.key), c.expected) << c.content;
  }
  EXPECT_EQ(readProfileValue(folder.file("missing.ini"), "a", "k"), std::nullopt);
}

TEST(ReadProfileString, GivesTheDefaultAndCutsToTheBuffer) {
  testing_support::TemporaryFolder folder;
  std::string sixty(60, 'x');
  std::string path = folder.write("file.ini", "[a]\nlong=" + sixty + "\nwide=ab文字\n");
  // A buffer of 50 leaves 49 bytes for text, as one is kept for the ending zero byte.
  EXPECT_EQ(readProfileString(path, "a", "long", "", 50), sixty.substr(0, 49));
  // The smallest buffer that holds all 60 bytes, so nothing may be cut.
  EXPECT_EQ(readProfileString(path, "a", "long", "", 61), sixty);
  EXPECT_EQ(readProfileString(path, "a", "missing", "default", 50), "default");
  // The default obeys the same limit: 4 - 1 = 3 bytes.
  EXPECT_EQ(readProfileString(path, "a", "missing", "default", 4), "def");
  // "文" takes the third to fifth bytes: buffers of 4 and 5 hold "ab" only, never a part of it.
  EXPECT_EQ(readProfileString(path, "a", "wide", "", 4), "ab");
  EXPECT_EQ(readProfileString(path, "a", "wide", "", 5), "ab");
  // 6 - 1 = 5 bytes are just enough for "ab" and the three bytes of the next character.
  EXPECT_EQ(readProfileString(path, "a", "wide", "", 6), "ab文");
  EXPECT_EQ(readProfileString(folder.file("missing.ini"), "a", "k", "", 260), "");
}

// The rows compare whole files, so comments, the byte order mark, line ends and the spelling of
// names are checked too. A replaced last line stays without a line break, while an added section
// brings one.
TEST(WriteProfileString, ReplacesAddsOrAppendsAndKeepsTheRest) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "[destination]\nDestina=/new/\n"},
      {"[destination]\nDestina=/old/\n", "[destination]\nDestina=/new/\n"},
      {"; options\n[Destination]\n  destina = \n[other]\nx=1\n",
       "; options\n[Destination]\ndestina=/new/\n[other]\nx=1\n"},
      {"[destination]\nkeep=1\n\n[other]\nx=1\n",
       "[destination]\nkeep=1\nDestina=/new/\n\n[other]\nx=1\n"},
      {"[destination]\n", "[destination]\nDestina=/new/\n"},
      {"[other]\nx=1", "[other]\nx=1\n\n[destination]\nDestina=/new/\n"},
      {"[other]\r\nx=1\r\n", "[other]\r\nx=1\r\n\r\n[destination]\r\nDestina=/new/\r\n"},
      {"[destination]\r\nDestina=/old/\r\n", "[destination]\r\nDestina=/new/\r\n"},
      {"\xEF\xBB\xBF[destination]\nDestina=/old/", "\xEF\xBB\xBF[destination]\nDestina=/new/"},
  };
  testing_support::TemporaryFolder folder;
  int number = 0;
  for (const Case& c : cases) {
    std::string path = folder.write(std::to_string(++number) + ".ini", c.before);
    ASSERT_TRUE(writeProfileString(path, "destination", "Destina", "/new/")) << c.before;
    // Compares the bytes on disk, while the next check asks the table that the write left in the
    // cache; both must agree.
    EXPECT_EQ(readFileContent(path), c.after) << c.before;
    EXPECT_EQ(readProfileValue(path, "destination", "Destina"), "/new/") << c.before;
  }
}

TEST(WriteProfileString, CreatesTheFileAndRefusesLineBreaks) {
  testing_support::TemporaryFolder folder;
  std::string path = folder.file("new.ini");
  ASSERT_TRUE(writeProfileString(path, "s", "k", "文件夹 with blanks"));
  // Asked for in capitals to show that the new file is matched without regard to case as well.
  EXPECT_EQ(readProfileValue(path, "S", "K"), "文件夹 with blanks");
  EXPECT_FALSE(writeProfileString(path, "s", "k", "two\nlines"));
  // A carriage return alone is refused too, and in a section name just as in a value.
  EXPECT_FALSE(writeProfileString(path, "s\r", "k", "v"));
  // Both refused writes must have left the earlier value in place.
  EXPECT_EQ(readProfileValue(path, "s", "k"), "文件夹 with blanks");
  // A missing file is created, but the folders above it are not.
  EXPECT_FALSE(writeProfileString(folder.file("no/such/folder.ini"), "s", "k", "v"));
}

#ifndef _WIN32  // permission bits, links and FIFOs as Linux has them
TEST(WriteProfileString, ReplacesTheFileWholeKeepingModeAndLinks) {
  testing_support::TemporaryFolder folder;
  std::string path = folder.write("options.ini", "[s]\nk=old\n");
  // This mode differs from 0644 and 0600, which new and temporary files commonly get, so a
  // replacement that lost the mode would show.
  chmod(path.c_str(), 0640);
  std::string link = folder.file("link.ini");
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);

  ASSERT_TRUE(writeProfileString(link, "s", "k", "new"));
  // Renaming a new file over the link's own path would have turned the link into a plain file and
  // left its target old.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFileContent(path), "[s]\nk=new\n");
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mask keeps the permission and special bits and drops the file type that st_mode also
  // holds.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  // Only the file and the link remain: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

#endif

TEST(WriteProfileString, LeavesNothingBehindWhenItCannotReplace) {
  testing_support::TemporaryFolder folder;
  std::string path = folder.file("options.ini");
  // A folder in the file's place makes the write fail, even for a user whom permission bits would
  // not stop.
  std::filesystem::create_directory(path);
  EXPECT_FALSE(writeProfileString(path, "s", "k", "new"));
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // Only the folder itself may be left; a second entry would be a forgotten temporary file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ProfileFiles, AFileLargerThanOneMegabyteIsNeitherReadNorRewritten) {
  testing_support::TemporaryFolder folder;
  // The size is 8 + 1048576 + 1 bytes, 9 over the limit. A valid key stands at the start, so a
  // missing value below can only come from the size.
  std::string big = "[s]\nk=v\n" + std::string(kMaxProfileFileBytes, ';') + "\n";
  std::string path = folder.write("big.ini", big);
  EXPECT_EQ(profileFileState(path), ProfileFileState::TooLarge);
  EXPECT_EQ(readProfileValue(path, "s", "k"), std::nullopt);
  EXPECT_EQ(readProfileString(path, "s", "k", "default", 260), "default");
  EXPECT_FALSE(writeProfileString(path, "s", "k", "new"));
  // The refused write must not have shortened or changed the file.
  EXPECT_EQ(readFileContent(path), big);

  std::string small = folder.write("small.ini", "[s]\nk=v\n");
  EXPECT_EQ(profileFileState(small), ProfileFileState::Readable);
  EXPECT_EQ(profileFileState(folder.file("missing.ini")), ProfileFileState::Missing);
}

#ifndef _WIN32
TEST(ProfileFiles, AFifoOrAFolderIsNeverOpened) {
  testing_support::TemporaryFolder folder;
  std::string fifo = folder.file("options.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening the FIFO would wait for a writer for good.
  EXPECT_EQ(profileFileState(fifo), ProfileFileState::Missing);
  EXPECT_EQ(readProfileValue(fifo, "s", "k"), std::nullopt);
  EXPECT_FALSE(writeProfileString(fifo, "s", "k", "v"));
  // The folder's own path is no regular file either and reads as missing.
  EXPECT_EQ(readProfileValue(folder.path(), "s", "k"), std::nullopt);
}
#endif

// Steers the file's size and time by hand, since these decide whether the kept table still
// answers.
TEST(ProfileFiles, ReadOnceAndKeptUntilTheFileChanges) {
  testing_support::TemporaryFolder folder;
  std::string path = folder.write("options.ini", "[s]\nk=one\n");
  // A time in whole seconds, which every file system keeps exactly.
  const auto stamped = std::chrono::floor<std::chrono::seconds>(
      std::filesystem::last_write_time(path) - std::chrono::hours(1));
  // Set before the first read, so that this time is part of the stamp the table is kept under.
  std::filesystem::last_write_time(path, stamped);
  EXPECT_EQ(readProfileValue(path, "s", "k"), "one");
  // Same size and time, other bytes: the table read before still answers, so the file was not
  // read again.
  folder.write("options.ini", "[s]\nk=two\n");
  // Without this the second write would carry the present time, an hour later, and the file would
  // be read again.
  std::filesystem::last_write_time(path, stamped);
  EXPECT_EQ(readProfileValue(path, "s", "k"), "one");
  // A real change (another size) is seen, and so is the program's own write.
  folder.write("options.ini", "[s]\nk=three\n");
  // "three" makes the file 12 bytes instead of 10, and its time is no longer set back.
  EXPECT_EQ(readProfileValue(path, "s", "k"), "three");
  ASSERT_TRUE(writeProfileString(path, "s", "k", "four"));
  EXPECT_EQ(readProfileValue(path, "s", "k"), "four");
}

TEST(CreateEmptyFile, CreatesOrEmptiesTheFile) {
  testing_support::TemporaryFolder folder;
  std::string path = folder.write("options.ini", "old content");
  ASSERT_TRUE(createEmptyFile(path));
  // An empty string, not std::nullopt, shows that the file is there and can be read.
  EXPECT_EQ(readFileContent(path), "");
  ASSERT_TRUE(createEmptyFile(folder.file("fresh.ini")));
  EXPECT_EQ(readFileContent(folder.file("fresh.ini")), "");
  EXPECT_FALSE(createEmptyFile(folder.file("no/such/file.ini")));
}

TEST(ProfileSections, ReadInFileOrderAsTheValuesAreReadAndWrittenBackWhole) {
  testing_support::TemporaryFolder folder;
  // The text mixes the rules: an entry above all sections, "format" repeated in another case, and
  // a second "OPUS 96" whose entry must not show up.
  std::string path = folder.write(
      "sections.ini",
      "\xEF\xBB\xBF; a comment\r\nloose=before any section\r\n[Opus 96]\r\n Format = opus \r\n"
      "format=mp3\r\n[empty]\r\n[歌曲]\r\nName=\"  kept blanks \"\r\n[OPUS 96]\r\nFormat=wav\r\n");
  using Entries = std::vector<std::pair<std::string, std::string>>;
  auto expectRead = [&](const std::vector<ProfileSection>& sections) {
    // The count is asserted first because the lines below index into the list. A failure here
    // leaves only the lambda, not the test.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "Opus 96");
    EXPECT_EQ(sections[0].entries, (Entries{{"Format", "opus"}}));
    EXPECT_EQ(sections[1].name, "empty");
    EXPECT_TRUE(sections[1].entries.empty());
    EXPECT_EQ(sections[2].name, "歌曲");
    EXPECT_EQ(sections[2].entries, (Entries{{"Name", "  kept blanks "}}));
  };
  std::vector<ProfileSection> sections = readProfileSections(path);
  expectRead(sections);

  // Written back, the file reads the same, and values keep blanks and quotes at their ends.
  sections[1].entries = {{"Quoted", "\"q\""}, {"Empty", ""}};
  // Replaces the file by the list alone, so the comment, the loose entry and the repeated lines
  // are gone afterwards.
  ASSERT_TRUE(writeProfileSections(path, sections));
  std::vector<ProfileSection> again = readProfileSections(path);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[1].entries, (Entries{{"Quoted", "\"q\""}, {"Empty", ""}}));
  // Asks through the cached table, which must agree with the sections read straight from the file.
  EXPECT_EQ(readProfileValue(path, "opus 96", "format"), "opus");

  // What would read back as something else is refused, and the file stays as it was.
  const std::string before = testing_support::fileContent(path);
  // One case each for a bracket in a section name, a line break in a name, a line break in a value
  // and '=' in a key.
  for (const ProfileSection& bad :
       {ProfileSection{"a]b", {}}, ProfileSection{"a\nb", {}},
        ProfileSection{"a", {{"k", "line\nbreak"}}}, ProfileSection{"a", {{"k=x", "v"}}}}) {
    EXPECT_FALSE(writeProfileSections(path, {bad})) << bad.name;
  }
  EXPECT_EQ(testing_support::fileContent(path), before);

  EXPECT_TRUE(readProfileSections(folder.file("missing.ini")).empty());
  // An empty list is not an error: it gives an empty file.
  ASSERT_TRUE(writeProfileSections(folder.file("new.ini"), {}));
  EXPECT_TRUE(readProfileSections(folder.file("new.ini")).empty());
}

}  // namespace
}  // namespace platform
