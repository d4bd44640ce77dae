#pragma once
// Texts cross into the toolkit as UTF-8 (a plain wxString(const char*) would read them in the C
// locale and lose every Chinese character).

#include <string>

#include <wx/string.h>

#include "appfiles/interface_texts.h"
#include "platform/utf8.h"

namespace ui {

// Text that is not UTF-8 (a file name in another encoding) shows with replacement characters
// instead of vanishing.
inline wxString fromUtf8(const std::string& text) {
  return wxString::FromUTF8(platform::utf8ForDisplay(text));
}

inline std::string toUtf8(const wxString& text) {
  return std::string(text.utf8_str());
}

// An interface text of the current language file.
inline wxString interfaceText(const appfiles::ApplicationFiles& files,
                              const appfiles::TextKey& key) {
  return fromUtf8(appfiles::readInterfaceText(files, key));
}

}  // namespace ui
