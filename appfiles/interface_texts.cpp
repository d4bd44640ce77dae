#include "appfiles/interface_texts.h"

#include <optional>
#include <vector>

#include "appfiles/builtin_texts.h"
#include "platform/profile_file.h"
#include "platform/text_encoding.h"
#include "platform/utf8.h"

namespace appfiles {
namespace {

// The texts were made for buffers counted in code page 936, where an ASCII character takes one
// byte and any other character two. Cutting by that measure cuts English and Chinese texts where
// the language files' authors expected, whichever encoding the file is in, and never splits a
// character.
std::string cutToBuffer(std::string_view utf8, int bufferSize) {
  std::size_t room = bufferSize > 0 ? static_cast<std::size_t>(bufferSize - 1) : 0;
  std::size_t end = 0;
  while (end < utf8.size()) {
    std::optional<platform::Utf8Character> character =
        platform::firstUtf8Character(utf8.substr(end));
    std::size_t width = character && character->length == 1 ? 1 : 2;
    if (!character || width > room) break;
    room -= width;
    end += character->length;
  }
  return std::string(utf8.substr(0, end));
}

std::vector<TextKey> everyTextKey() {
  using namespace texts;
  std::vector<TextKey> keys{kConvertToLabel, kSaveToLabel};
  keys.insert(keys.end(), kColumnTitles.begin(), kColumnTitles.end());
  keys.insert(keys.end(), kMenuTitles.begin(), kMenuTitles.end());
  keys.insert(keys.end(), kMenuItems.begin(), kMenuItems.end());
  keys.insert(keys.end(), kButtonTips.begin(), kButtonTips.end());
  keys.insert(keys.end(),
              {kWaitingStatusText, kNoDurationText, kFinishedStatusText, kBusyConvertingText,
               kFolderPickerText, kNoOutputFolderText, kCannotCreateFolderText, kStopQuestionText,
               kStopQuestionCaption, kStoppedText, kOptionsNotSavedText, kAddFolderPickerText,
               kQuitQuestionText, kEncoderMissingText, kFolderNotFullPathText, kStoppedStatusText,
               kQuitUnconvertedText, kDontAskAgainText, kEndedEarlyStatusText});
  keys.insert(keys.end(),
              {kAboutWebsite, kAboutOk, kAboutCopyright, kAboutProductName, kAboutCaption});
  keys.insert(keys.end(), kBatchTexts.begin(), kBatchTexts.end());
  keys.insert(keys.end(), kOutputChoiceTexts.begin(), kOutputChoiceTexts.end());
  keys.insert(keys.end(), kStatusLineTexts.begin(), kStatusLineTexts.end());
  keys.insert(keys.end(), kPresetDialogTexts.begin(), kPresetDialogTexts.end());
  keys.insert(keys.end(), kOutputNamesTexts.begin(), kOutputNamesTexts.end());
  return keys;
}

}  // namespace

std::span<const TextKey> allTextKeys() {
  static const std::vector<TextKey> keys = everyTextKey();
  return keys;
}

std::string readInterfaceText(const ApplicationFiles& files, const TextKey& key) {
  return readTextFrom(files.languageFilePath, key);
}

std::string readTextFrom(const std::string& languageFile, const TextKey& key) {
  std::optional<std::string> value;
  if (!languageFile.empty()) value = platform::readProfileValue(languageFile, key.section, key.key);
  std::string text;
  if (value) {
    // A language file saved on Windows holds its Chinese texts in GBK.
    text = cutToBuffer(platform::isUtf8(*value) ? *value : platform::utf8FromGbk(*value),
                       key.bufferSize);
  }
  // An empty label or menu item would trip the toolkit: the built-in English text stands in.
  if (text.empty()) text = cutToBuffer(builtinEnglishText(key.section, key.key), key.bufferSize);
  return text;
}

bool isUsableLanguageFile(const std::string& path) {
  if (platform::profileFileState(path) != platform::ProfileFileState::Readable) return false;
  for (const TextKey& key : allTextKeys()) {
    std::optional<std::string> value = platform::readProfileValue(path, key.section, key.key);
    if (value && !value->empty()) return true;
  }
  return false;
}

std::string convertMenuLabel(const ApplicationFiles& files, bool converting) {
  // The file has no key for the stop label.
  if (!converting) return readInterfaceText(files, texts::kConvertItem);
  return files.languageIsEnglish ? "Stop Converting" : "停止转换";
}

}  // namespace appfiles
