#include <windows.h>

#include <cstdlib>

#include "platform/user_locale.h"
#include "platform/windows_text.h"

namespace platform {
namespace {

// "ll_CC" (as LANG spells it on Linux, without an encoding) for a Windows language: "zh_CN" for
// Chinese (Simplified, China), "zh_TW" for Chinese (Traditional, Taiwan), "en_US", ...
std::string localeNameOf(LANGID language) {
  const LCID locale = MAKELCID(language, SORT_DEFAULT);
  wchar_t code[16];
  wchar_t country[16];
  if (!GetLocaleInfoW(locale, LOCALE_SISO639LANGNAME, code, 16)) return {};
  std::string name = windows::utf8FromWide(code);
  if (GetLocaleInfoW(locale, LOCALE_SISO3166CTRYNAME, country, 16))
    name += "_" + windows::utf8FromWide(country);
  return name;
}

}  // namespace

// LC_ALL, LC_MESSAGES and LANG first, which a Windows desktop never sets but a user may, as for
// programs ported from Linux; else the language of the user's Windows display.
std::string messagesLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(variable); value && *value) return value;
  }
  return localeNameOf(GetUserDefaultUILanguage());
}

}  // namespace platform
