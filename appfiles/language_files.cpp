#include "appfiles/language_files.h"

#include "appfiles/interface_texts.h"
#include "platform/files.h"

namespace appfiles {

std::string languageFileOf(const ApplicationFiles& files, Language language) {
  return files.languageFolder + (language == Language::English ? "English.ini" : "Chinese.ini");
}

bool applyLanguageFile(ApplicationFiles& files, Language language) {
  // Choosing Chinese switches the About dialog to Chinese.ini even when that file is missing.
  if (language == Language::Chinese) files.languageIsEnglish = false;
  std::string path = languageFileOf(files, language);
  // An empty, garbage or oversized file is treated as missing.
  if (!isUsableLanguageFile(path)) return false;
  files.languageFilePath = path;
  files.languageIsEnglish = language == Language::English;
  return true;
}

Warning languageFileWarning(const ApplicationFiles& files, Language language) {
  const std::string path = languageFileOf(files, language);
  // A file that is there but unusable is not "missing": the user would look for it in vain.
  if (platform::pathExists(path)) {
    if (language == Language::English)
      return {"The file " + path + " could not be read; its texts are not used.", "Error"};
    return {"无法读取文件 " + path + "，未使用其中的文字。", "错误"};
  }
  if (language == Language::English) return {"The file does not exist", "Error"};
  return {"文件不存在", "错误"};
}

}  // namespace appfiles
