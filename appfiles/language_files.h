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
// Why `language`'s file could not be applied, in that language: "The file does not exist" /
// "Error" ("文件不存在" / "错误") when it is missing, else that it could not be read and that its
// texts are not used.
Warning languageFileWarning(const ApplicationFiles& files, Language language);

}  // namespace appfiles
