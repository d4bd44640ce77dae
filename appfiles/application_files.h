#pragma once
// The per-user data folder with options.ini (the output folder), and where the language files lie.

#include <functional>
#include <string>

namespace appfiles {

// The interface languages; their files are found by appfiles/language_files.h.
enum class Language { English, Chinese };

// The application-wide values of the application files; the window owns the one instance.
struct ApplicationFiles {
  std::string outputFolder;      // set by Convert and Browse; ends with a separator once set
  std::string optionsFilePath;   // <documents>/Tarnvox/AudioConverter/Data/options.ini
  std::string languageFolder;    // <executable folder>/Language/
  std::string languageFilePath;  // the language file last applied; empty before the first
  bool languageIsEnglish = true;
};

// Shows a message to the user (the window passes its prompter).
using ShowMessage = std::function<void(const std::string& text)>;

// Start-up: builds languageFolder and optionsFilePath, makes the data folder and options.ini
// exist, stores the default output folder, and returns the stored output folder for the
// output-folder field. Shows "error!" when the executable's path is unknown. An options.ini larger
// than 1 MB is neither read nor rewritten: the message says so and the default folder is returned.
std::string prepareApplicationFolders(ApplicationFiles& files, const ShowMessage& showMessage);

// What the user is told of an options.ini too large to be read.
std::string tooLargeOptionsFileMessage(const std::string& path);

// The value of "Destina" in options.ini; empty when absent.
std::string readStoredOutputFolder(const ApplicationFiles& files);
void storeOutputFolder(const ApplicationFiles& files, const std::string& folder);

// <documents>/Tarnvox/AudioConverter/ (with the trailing separator).
std::string defaultOutputFolder();

// <documents>/Tarnvox/AudioConverter/Data/presets.ini, the user's presets; neither the folder nor
// the file need exist.
std::string presetsFilePath();

}  // namespace appfiles
