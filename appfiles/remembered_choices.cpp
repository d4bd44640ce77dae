/*
 * Keeps the interface's choices as text under one section of the options file. A read fetches each
 * key, parses it strictly and leaves the field absent when the text does not fit, so one bad value
 * does not disturb the other choices. The store functions turn a value into the text the parsers
 * accept and write it at once. startLanguage touches no file: it works on choices already read.
 */
#include "appfiles/remembered_choices.h"

#include <charconv>

#include "platform/profile_file.h"

namespace appfiles {
namespace {

// A section of its own: options.ini files on users' machines hold the output folder's section
// with its one key, and that section stays as they have it.
constexpr const char* kSection = "window";
// Users' files hold these names: after renaming one, the stored choice would read as absent.
constexpr const char* kPresetKey = "Preset";
constexpr const char* kLanguageKey = "Language";
constexpr const char* kLeftKey = "Left";
constexpr const char* kTopKey = "Top";
constexpr const char* kWidthKey = "Width";
constexpr const char* kHeightKey = "Height";
constexpr const char* kColumnWidthsKey = "ColumnWidths";
constexpr const char* kToolbarKey = "Toolbar";
constexpr const char* kGridLinesKey = "GridLines";
constexpr const char* kMaximizedKey = "Maximized";
constexpr const char* kAskBeforeQuittingKey = "AskBeforeQuitting";

// Written and compared exactly, case included.
constexpr const char* kEnglishValue = "English";
constexpr const char* kChineseValue = "Chinese";

std::optional<std::string> valueOf(const ApplicationFiles& files, const char* key) {
  return platform::readProfileValue(files.optionsFilePath, kSection, key);
}

bool store(const ApplicationFiles& files, const char* key, const std::string& value) {
  return platform::writeProfileString(files.optionsFilePath, kSection, key, value);
}

// The whole text as a decimal number, or nothing.
std::optional<int> numberOf(std::string_view text) {
  int number = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, number);
  // from_chars takes a minus sign but no leading blank or plus, and stops at the first character
  // that does not fit: "80px" leaves stop before end and is refused. A number too large for int
  // sets error.
  if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
  return number;
}

std::optional<int> numberAt(const ApplicationFiles& files, const char* key) {
  std::optional<std::string> value = valueOf(files, key);
  return value ? numberOf(*value) : std::nullopt;
}

// An absent number equals neither 0 nor 1, so "yes", "2" and a missing key all end in nothing,
// which callers can tell from a stored false.
std::optional<bool> flagAt(const ApplicationFiles& files, const char* key) {
  std::optional<int> number = numberAt(files, key);
  if (number == 0) return false;
  if (number == 1) return true;
  return std::nullopt;
}

// "80,120,60": every width a positive number, or none at all.
std::vector<int> widthsOf(std::string_view text) {
  std::vector<int> widths;
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    // Without a comma, find gives npos and substr takes the whole rest, so the last width needs no
    // case of its own.
    std::optional<int> width = numberOf(text.substr(0, comma));
    // One bad width drops the list, since the rest would no longer match their columns: "80,,60"
    // fails at the empty second piece.
    if (!width || *width <= 0) return {};
    widths.push_back(*width);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    // Text that ends in a comma: after "80,60," nothing is left, and the loop would otherwise end
    // and return two widths.
    if (text.empty()) return {};
  }
  return widths;
}

}  // namespace

RememberedChoices readRememberedChoices(const ApplicationFiles& files) {
  RememberedChoices choices;
  if (std::optional<std::string> preset = valueOf(files, kPresetKey); preset && !preset->empty()) {
    choices.presetName = *preset;
  }
  if (std::optional<std::string> language = valueOf(files, kLanguageKey)) {
    // An unknown word matches neither line and leaves the language absent, so that startLanguage
    // goes by the locale.
    if (*language == kEnglishValue) choices.language = Language::English;
    if (*language == kChineseValue) choices.language = Language::Chinese;
  }
  std::optional<int> left = numberAt(files, kLeftKey), top = numberAt(files, kTopKey),
                     width = numberAt(files, kWidthKey), height = numberAt(files, kHeightKey);
  // The rectangle counts as a whole or not at all. Left and top may be negative, as in -20, 35,
  // 640, 480, but the size must be positive.
  if (left && top && width && height && *width > 0 && *height > 0) {
    choices.window = WindowRect{*left, *top, *width, *height};
  }
  if (std::optional<std::string> widths = valueOf(files, kColumnWidthsKey)) {
    choices.columnWidths = widthsOf(*widths);
  }
  choices.toolbarShown = flagAt(files, kToolbarKey);
  choices.gridLinesShown = flagAt(files, kGridLinesKey);
  choices.maximized = flagAt(files, kMaximizedKey);
  choices.askBeforeQuitting = flagAt(files, kAskBeforeQuittingKey);
  return choices;
}

bool storePresetName(const ApplicationFiles& files, const std::string& presetName) {
  return store(files, kPresetKey, presetName);
}

bool storeLanguage(const ApplicationFiles& files, Language language) {
  return store(files, kLanguageKey, language == Language::Chinese ? kChineseValue : kEnglishValue);
}

bool storeWindowRect(const ApplicationFiles& files, const WindowRect& window) {
  // Every key is written even after a failure, so that one bad write does not hide the others.
  bool stored = store(files, kLeftKey, std::to_string(window.left));
  // The call stands before "&& stored": the other way round, a false value would short-circuit and
  // skip the write.
  stored = store(files, kTopKey, std::to_string(window.top)) && stored;
  stored = store(files, kWidthKey, std::to_string(window.width)) && stored;
  return store(files, kHeightKey, std::to_string(window.height)) && stored;
}

bool storeColumnWidths(const ApplicationFiles& files, const std::vector<int>& widths) {
  // {120, 80} becomes "120,80". An empty list becomes an empty value, which reads back as no
  // widths.
  std::string text;
  for (int width : widths) {
    if (!text.empty()) text += ',';
    text += std::to_string(width);
  }
  return store(files, kColumnWidthsKey, text);
}

bool storeToolbarShown(const ApplicationFiles& files, bool shown) {
  return store(files, kToolbarKey, shown ? "1" : "0");
}

bool storeGridLinesShown(const ApplicationFiles& files, bool shown) {
  return store(files, kGridLinesKey, shown ? "1" : "0");
}

bool storeWindowMaximized(const ApplicationFiles& files, bool maximized) {
  return store(files, kMaximizedKey, maximized ? "1" : "0");
}

bool storeAskBeforeQuitting(const ApplicationFiles& files, bool ask) {
  return store(files, kAskBeforeQuittingKey, ask ? "1" : "0");
}

Language startLanguage(const RememberedChoices& choices, std::string_view messagesLocale) {
  if (choices.language) return *choices.language;
  // "zh" must be the whole language part: the end of the text or one of "_", "." and "@" has to
  // follow it. A bare prefix test would also take "zhx".
  const bool chinese = messagesLocale == "zh" || messagesLocale.starts_with("zh_") ||
                       messagesLocale.starts_with("zh.") || messagesLocale.starts_with("zh@");
  return chinese ? Language::Chinese : Language::English;
}

}  // namespace appfiles
