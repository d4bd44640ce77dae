#pragma once
// The user's choices that options.ini keeps from one start to the next, beside the output folder:
// the preset, the interface language, the window's place, size and maximized state, the column
// widths, the two View choices and whether to ask before quitting with files still to convert.
// Each is absent until first stored; a value that cannot be read counts as absent.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appfiles/application_files.h"

namespace appfiles {

// The window's outer rectangle in screen pixels.
struct WindowRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

struct RememberedChoices {
  std::optional<std::string> presetName;  // the format list's display name
  std::optional<Language> language;
  std::optional<WindowRect> window;  // the window's rectangle when it was last not maximized
  std::optional<bool> maximized;
  std::vector<int> columnWidths;  // left to right; empty when none are stored
  std::optional<bool> toolbarShown;
  std::optional<bool> gridLinesShown;
  std::optional<bool> askBeforeQuitting;  // false once the user said "don't ask again"
};

// The choices stored in the options file (optionsFilePath).
RememberedChoices readRememberedChoices(const ApplicationFiles& files);

// Each store returns false when the options file cannot be written.
bool storePresetName(const ApplicationFiles& files, const std::string& presetName);
bool storeLanguage(const ApplicationFiles& files, Language language);
bool storeWindowRect(const ApplicationFiles& files, const WindowRect& window);
bool storeColumnWidths(const ApplicationFiles& files, const std::vector<int>& widths);
bool storeToolbarShown(const ApplicationFiles& files, bool shown);
bool storeGridLinesShown(const ApplicationFiles& files, bool shown);
bool storeWindowMaximized(const ApplicationFiles& files, bool maximized);
bool storeAskBeforeQuitting(const ApplicationFiles& files, bool ask);

// The language of a start: the stored one, else Chinese when the desktop's messages locale is
// Chinese ("zh", "zh_CN.UTF-8", "zh_TW", ...), else English.
Language startLanguage(const RememberedChoices& choices, std::string_view messagesLocale);

}  // namespace appfiles
