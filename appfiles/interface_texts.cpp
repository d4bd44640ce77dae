#include "appfiles/interface_texts.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/profile_file.h"
#include "platform/text_encoding.h"

namespace appfiles {
namespace {

// The length in bytes of the UTF-8 character at the start of `text`, or 0 when none starts there
// (a stray byte, an overlong form, a surrogate or a code point past U+10FFFF).
std::size_t utf8CharacterLength(std::string_view text) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  unsigned char second = byte(1);
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
    return 0;
  }
  return length;
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = utf8CharacterLength(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// The texts were made for buffers counted in code page 936, where an ASCII character takes one
// byte and any other character two. Cutting by that measure keeps the original cut of English
// and Chinese texts alike, whichever encoding the file is in, and never splits a character.
std::string cutToBuffer(std::string_view utf8, int bufferSize) {
  std::size_t room = bufferSize > 0 ? static_cast<std::size_t>(bufferSize - 1) : 0;
  std::size_t end = 0;
  while (end < utf8.size()) {
    std::size_t length = utf8CharacterLength(utf8.substr(end));
    std::size_t width = length == 1 ? 1 : 2;
    if (length == 0 || width > room) break;
    room -= width;
    end += length;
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
  keys.insert(keys.end(), {kStatusStart, kCanSpot, kStatusEnd, kCannot, kBrowseInfo, kDesInfo,
                           kCreatDesFalse, kIfStop, kIfStopPrompt, kStop, kOptionsNotSaved});
  keys.insert(keys.end(),
              {kAboutWebsite, kAboutOk, kAboutCopyright, kAboutSoftName, kAboutCaption});
  return keys;
}

}  // namespace

std::span<const TextKey> allTextKeys() {
  static const std::vector<TextKey> keys = everyTextKey();
  return keys;
}

std::string readInterfaceText(const ApplicationFiles& files, const TextKey& key) {
  if (files.languageFilePath.empty()) return {};
  return readTextFrom(files.languageFilePath, key);
}

std::string readTextFrom(const std::string& languageFile, const TextKey& key) {
  std::optional<std::string> value = platform::readProfileValue(languageFile, key.section, key.key);
  if (!value) return {};
  // A language file saved on Windows holds its Chinese texts in GBK.
  std::string utf8 = isUtf8(*value) ? *value : platform::utf8FromGbk(*value);
  return cutToBuffer(utf8, key.bufferSize);
}

std::string convertMenuLabel(const ApplicationFiles& files, bool converting) {
  if (files.languageIsEnglish) return converting ? "Stop Converting" : "Star Converting";
  return converting ? "停止转换" : "开始转换";
}

}  // namespace appfiles
