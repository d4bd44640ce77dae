#pragma once
// The language files: English.ini and Chinese.ini in the language folder, and the choice between
// them.

#include <string>

#include "appfiles/application_files.h"

namespace appfiles {

// The language file of `language`: languageFolder + "English.ini" or "Chinese.ini".
std::string languageFileOf(const ApplicationFiles& files, Language language);

// The file logic of a language command: Chinese clears languageIsEnglish at once; when the file
// exists, languageFilePath becomes its path and languageIsEnglish follows the language, and the
// result is true; when it does not, nothing else changes and the result is false (the window then
// shows missingLanguageFileWarning).
bool applyLanguageFile(ApplicationFiles& files, Language language);

struct Warning {
  std::string text;
  std::string caption;
};
// "The file does not exist" / "Error", or "文件不存在" / "错误".
Warning missingLanguageFileWarning(Language language);

}  // namespace appfiles
