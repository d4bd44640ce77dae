/*
 * Runs the start-up preparation in a temporary home and checks the paths it builds, the bytes it
 * leaves in options.ini and the folder it returns. The home must exist before the first StartUp,
 * because StartUp's constructor does the work and the expected paths lie below that home. Where a
 * restart matters, a first StartUp creates the folders, the test changes options.ini, and a second
 * StartUp reads it. The last test needs no home: it calls the read and store functions on a file
 * in a temporary folder.
 */
#include "appfiles/application_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_content.h"
#include "platform/paths.h"
#include "test_support.h"

namespace appfiles {
namespace {

namespace fs = std::filesystem;
using testing_support::slashed;

// Runs the start-up preparation as the window does, collecting the messages it shows.
struct StartUp {
  ApplicationFiles files;
  std::vector<std::string> messages;
  std::string shownFolder;

  // The callback holds this only while the call runs; prepareApplicationFolders keeps no copy of
  // it.
  StartUp() {
    shownFolder = prepareApplicationFolders(
        files, [this](const std::string& text) { messages.push_back(text); });
  }
};

std::string optionsFileFor(const std::string& outputFolder) {
  return "[destination]\nDestina=" + outputFolder + "\n";
}

// What a first start adds for a new user: the extensions this system's users expect (see
// output_names.h).
std::string newUserChoices() {
  // The leading newline is the blank line between this section and the [destination] lines before
  // it.
  return std::string("\n[Options]\nLowerCaseExtension=") +
         (platform::lowerCaseExtensionsAreCustomary() ? "1" : "0") + "\n";
}

TEST(PrepareApplicationFolders, FirstStartCreatesTheFoldersAndOptionsFile) {
  testing_support::TemporaryHome home;
  std::string product = home.path() + "/Documents/Tarnvox/AudioConverter/";

  StartUp start;

  EXPECT_TRUE(fs::is_directory(product + "Data"));
  EXPECT_EQ(slashed(start.files.optionsFilePath), product + "Data/options.ini");
  // The whole file is compared, so the order counts too: the folder is stored before the naming
  // choice. An unreadable file counts as empty and fails.
  EXPECT_EQ(slashed(platform::readFileContent(start.files.optionsFilePath).value_or("")),
            optionsFileFor(product) + newUserChoices());
  EXPECT_EQ(slashed(start.shownFolder), product);
  EXPECT_EQ(slashed(defaultOutputFolder()), product);
  EXPECT_TRUE(slashed(start.files.languageFolder).ends_with("/Language/"));
#ifdef _WIN32
  // Beside the program, as installed (the build folder's path means nothing to Windows).
  EXPECT_TRUE(fs::is_regular_file(fs::u8path(start.files.languageFolder + "English.ini")));
#else
  // Compares the folders themselves, so a different spelling of the same path still matches.
  EXPECT_TRUE(fs::equivalent(start.files.languageFolder, TARNVOX_LANGUAGE_DIR));
#endif
  EXPECT_TRUE(start.messages.empty());
}

TEST(PrepareApplicationFolders, HugeOptionsFileIsRefusedWithAMessageAndTheDefaults) {
  testing_support::TemporaryHome home;
  std::string product = home.path() + "/Documents/Tarnvox/AudioConverter/";
  fs::create_directories(product + "Data");
  // The 2,097,152 semicolons exceed the 1 MB limit, and /elsewhere/ stands in front of them: had
  // the file been read, that folder would be returned.
  std::string huge = optionsFileFor("/elsewhere/") + std::string(2 * 1024 * 1024, ';') + "\n";
  std::ofstream(product + "Data/options.ini", std::ios::binary) << huge;

  StartUp start;

  EXPECT_EQ(slashed(start.shownFolder), product);
  EXPECT_EQ(slashed(start.messages),
            std::vector<std::string>{tooLargeOptionsFileMessage(product + "Data/options.ini")});
  EXPECT_EQ(platform::readFileContent(start.files.optionsFilePath), huge);
}

// A stored folder survives a restart; the default stands in only where none is stored.
TEST(PrepareApplicationFolders, KeepsTheStoredFolderAndStoresTheDefaultOnlyWhenNone) {
  // 14 + 300 + 1 = 315 bytes, well past 259.
  const std::string longFolder =
      platform::withTrailingSeparator("/home/someone/" + std::string(300, 'x'));
  struct Case {
    const char* name;
    // An empty string is not null: it leaves an existing but empty file, which does not count as a
    // first start.
    const char* options;  // options.ini before the start, or null to store `storedFolder`
    std::string storedFolder;
    bool expectDefault;
  } cases[] = {
      {"a folder", nullptr, "/home/someone/Music/", false},
      {"a folder longer than 259 bytes", nullptr, longFolder, false},
      {"an empty value", "[destination]\nDestina=\n", "", true},
      {"no key", "[destination]\n", "", true},
      {"an empty file", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryHome home;
    std::string defaultFolder = StartUp().shownFolder;
    ApplicationFiles previous;
    previous.optionsFilePath = defaultFolder + "Data/options.ini";
    if (c.options) {
      // Opening truncates the file, so the first start's [Options] lines go; the second start does
      // not add them again, because the file exists.
      std::ofstream(previous.optionsFilePath, std::ios::binary) << c.options;
    } else {
      // Only the Destina value changes here; the [Options] lines of the first start stay.
      storeOutputFolder(previous, c.storedFolder);
    }

    StartUp later;

    const std::string expected = c.expectDefault ? defaultFolder : c.storedFolder;
    EXPECT_EQ(later.shownFolder, expected);
    EXPECT_EQ(platform::readFileContent(later.files.optionsFilePath),
              optionsFileFor(expected) + (c.options ? "" : newUserChoices()));
  }
}

TEST(PrepareApplicationFolders, KeepsOtherLinesOfTheOptionsFile) {
  testing_support::TemporaryHome home;
  std::string defaultFolder = StartUp().shownFolder;
  std::string optionsFile = defaultFolder + "Data/options.ini";
  // The empty value makes the second start write to the file, which is what could disturb the
  // comment line.
  std::ofstream(optionsFile, std::ios::binary) << "; written by hand\n[destination]\nDestina=\n";

  StartUp later;

  EXPECT_EQ(platform::readFileContent(optionsFile),
            "; written by hand\n[destination]\nDestina=" + defaultFolder + "\n");
}

#ifndef _WIN32
// Linux names the Documents folder in user-dirs.dirs; Windows asks the shell for its known folder.
TEST(PrepareApplicationFolders, UsesTheDocumentsFolderOfUserDirs) {
  testing_support::TemporaryHome home;
  fs::create_directories(home.path() + "/.config");
  // The stream closes at the end of this statement, so the start below reads the complete file.
  std::ofstream(home.path() + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n";

  StartUp start;

  std::string product = home.path() + "/文档/Tarnvox/AudioConverter/";
  EXPECT_EQ(start.shownFolder, product);
  EXPECT_EQ(start.files.optionsFilePath, product + "Data/options.ini");
  EXPECT_TRUE(fs::is_regular_file(start.files.optionsFilePath));
}
#endif

TEST(ReadStoredOutputFolder, ReadsWhatWasStoredAndEmptyWhenMissing) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  files.optionsFilePath = folder.file("options.ini");
  EXPECT_EQ(readStoredOutputFolder(files), "");

  folder.write("options.ini", "[destination]\n");
  EXPECT_EQ(readStoredOutputFolder(files), "");

  storeOutputFolder(files, "/home/someone/转换结果/");
  EXPECT_EQ(readStoredOutputFolder(files), "/home/someone/转换结果/");
}

}  // namespace
}  // namespace appfiles
