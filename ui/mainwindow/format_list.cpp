/*
 * Collects the names of one kind of preset for the format list, and finds the row to select again
 * from a remembered text.
 */
#include "ui/mainwindow/format_list.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace ui {

std::vector<std::string> formatListNames(std::span<const core::FormatPreset> catalogue,
                                         core::PresetKind kind, std::size_t builtInRows) {
  std::vector<std::string> names;
  // Cuts the default SIZE_MAX down to the catalogue's size, which keeps first() and subspan() in
  // range and makes every row a built-in one.
  const std::size_t builtIn = std::min(builtInRows, catalogue.size());
  for (const core::FormatPreset& preset : catalogue.first(builtIn)) {
    if (preset.kind == kind) names.push_back(preset.displayName);
  }
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return platform::lessIgnoringAsciiCase(a, b);
  });
  for (const core::FormatPreset& preset : catalogue.subspan(builtIn)) {
    if (preset.kind == kind) names.push_back(preset.displayName);
  }
  return names;
}

int findRememberedItem(const std::vector<std::string>& items, const std::string& remembered) {
  if (remembered.empty() || items.empty()) return -1;
  const int count = static_cast<int>(items.size());
  for (int step = 1; step <= count; ++step) {
    const int index = step % count;  // 1, 2, ..., count - 1, then 0
    // The remembered text is the prefix: "Gam" finds "Gamma", but "Beta and more" does not find
    // "Beta".
    if (platform::startsWithIgnoringAsciiCase(items[index], remembered)) return index;
  }
  return -1;
}

}  // namespace ui
