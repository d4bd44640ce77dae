#include "ui/mainwindow/format_list.h"

#include <algorithm>

namespace ui {

namespace {

char foldCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(foldCase(x)) < static_cast<unsigned char>(foldCase(y));
  });
}

bool beginsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char x, char y) { return foldCase(x) == foldCase(y); });
}

}  // namespace

std::vector<std::string> formatListNames(const core::PresetCatalogue& catalogue,
                                         core::PresetKind kind) {
  std::vector<std::string> names;
  for (int number = 1; number <= catalogue.presetCount; ++number) {
    const core::FormatPreset& preset = catalogue.preset(number);
    if (preset.kind == kind) names.push_back(preset.displayName);
  }
  std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
  return names;
}

int findRememberedItem(const std::vector<std::string>& items, const std::string& remembered) {
  if (remembered.empty() || items.empty()) return -1;
  const int count = static_cast<int>(items.size());
  for (int step = 1; step <= count; ++step) {
    const int index = step % count;  // 1, 2, ..., count - 1, then 0
    if (beginsWithIgnoringCase(items[index], remembered)) return index;
  }
  return -1;
}

}  // namespace ui
