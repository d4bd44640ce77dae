#include "appfiles/application_files.h"
#include "appfiles/output_names.h"

#include "platform/file_content.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile_file.h"
#include "platform/user_folders.h"

namespace appfiles {
namespace {

// The names options.ini files already hold (docs/names.md).
constexpr const char* kOptionsSection = "destination";
constexpr const char* kOutputFolderKey = "Destina";
// The stored folder is read whole: a longer path is legal here, and a cut one names another folder.
constexpr std::size_t kWholeValue = std::string::npos;

constexpr const char* kApplicationFolder = "Tarnvox";
constexpr const char* kProductFolder = "AudioConverter";
constexpr const char* kDataFolder = "Data";
constexpr const char* kOptionsFileName = "options.ini";
constexpr const char* kPresetsFileName = "presets.ini";
constexpr const char* kLanguageFolderName = "Language";
constexpr const char* kUnknownExecutableMessage = "error!";

std::string languageFolderBesideExecutable(const ShowMessage& showMessage) {
  std::string executableFolder = platform::executableFolder();
  // Without the executable's path the folder is taken relative to the current folder.
  if (executableFolder.empty()) showMessage(kUnknownExecutableMessage);
  return platform::withTrailingSeparator(platform::joinPath(executableFolder, kLanguageFolderName));
}

// The program's own folder in the documents folder: <documents>/Tarnvox/AudioConverter.
std::string productFolder() {
  return platform::joinPath(platform::joinPath(platform::documentsFolder(), kApplicationFolder),
                            kProductFolder);
}

// <documents>/Tarnvox/AudioConverter/Data, each level created when missing: unlike a Windows
// profile, a Linux home need not hold its documents folder yet.
std::string dataFolder() {
  return platform::joinPath(productFolder(), kDataFolder);
}

std::string preparedDataFolder() {
  std::string folder = dataFolder();
  platform::createFolders(folder);
  return folder;
}

}  // namespace

std::string tooLargeOptionsFileMessage(const std::string& path) {
  return "The settings file " + path + " is larger than 1 MB, so it was not read: the built-in " +
         "settings are used. Remove the file to start afresh.";
}

std::string prepareApplicationFolders(ApplicationFiles& files, const ShowMessage& showMessage) {
  files.languageFolder = languageFolderBesideExecutable(showMessage);
  files.optionsFilePath = platform::joinPath(preparedDataFolder(), kOptionsFileName);
  if (platform::profileFileState(files.optionsFilePath) == platform::ProfileFileState::TooLarge) {
    // Reading it would take minutes and gigabytes; it is left as it is.
    showMessage(tooLargeOptionsFileMessage(files.optionsFilePath));
    return defaultOutputFolder();
  }
  if (!platform::pathExists(files.optionsFilePath)) {
    platform::createEmptyFile(files.optionsFilePath);
    storeOutputFolder(files, defaultOutputFolder());
    storeNewUserNaming(files);
  }
  // The user's folder, stored by Browse and by every Convert, is kept; the default stands in only
  // where none is stored.
  std::string stored = readStoredOutputFolder(files);
  if (stored.empty()) {
    stored = defaultOutputFolder();
    storeOutputFolder(files, stored);
  }
  return stored;
}

std::string readStoredOutputFolder(const ApplicationFiles& files) {
  return platform::readProfileString(files.optionsFilePath, kOptionsSection, kOutputFolderKey, "",
                                     kWholeValue);
}

void storeOutputFolder(const ApplicationFiles& files, const std::string& folder) {
  // A failed write is not reported: the folder field still holds the folder for this run.
  platform::writeProfileString(files.optionsFilePath, kOptionsSection, kOutputFolderKey, folder);
}

std::string defaultOutputFolder() {
  return platform::withTrailingSeparator(productFolder());
}

std::string presetsFilePath() {
  return platform::joinPath(dataFolder(), kPresetsFileName);
}

}  // namespace appfiles
