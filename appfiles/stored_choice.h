#pragma once
// Choices kept in the options file's [Options] section, each as one word of a fixed set.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "appfiles/application_files.h"
#include "platform/profile_file.h"

namespace appfiles {

inline constexpr const char* kChoicesSection = "Options";

template <typename Choice>
struct StoredWord {
  Choice choice;
  std::string_view word;
};

// The choice whose word is stored under `key`; `fallback` when the key is missing or holds another
// word.
template <typename Choice, std::size_t Count>
Choice readStoredChoice(const ApplicationFiles& files, const char* key,
                        const std::array<StoredWord<Choice>, Count>& words, Choice fallback) {
  const std::optional<std::string> value =
      platform::readProfileValue(files.optionsFilePath, kChoicesSection, key);
  for (const StoredWord<Choice>& stored : words) {
    if (value == stored.word) return stored.choice;
  }
  return fallback;
}

// False when the options file cannot be written.
template <typename Choice, std::size_t Count>
bool storeChoice(const ApplicationFiles& files, const char* key,
                 const std::array<StoredWord<Choice>, Count>& words, Choice choice) {
  for (const StoredWord<Choice>& stored : words) {
    if (stored.choice == choice) {
      return platform::writeProfileString(files.optionsFilePath, kChoicesSection, key, stored.word);
    }
  }
  return false;
}

}  // namespace appfiles
