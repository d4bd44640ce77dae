#include "appfiles/files_at_once.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace appfiles {
namespace {

constexpr const char* kOptionsSection = "Options";
constexpr const char* kFilesAtOnceKey = "FilesAtOnce";

struct StoredChoice {
  FilesAtOnce choice;
  std::string_view value;
};
constexpr std::array<StoredChoice, 4> kStoredChoices{{
    {FilesAtOnce::One, "1"},
    {FilesAtOnce::Two, "2"},
    {FilesAtOnce::Four, "4"},
    {FilesAtOnce::OnePerCore, "OnePerCore"},
}};

}  // namespace

FilesAtOnce readFilesAtOnce(const ApplicationFiles& files) {
  const std::optional<std::string> value =
      platform::readProfileValue(files.optionsFilePath, kOptionsSection, kFilesAtOnceKey);
  if (!value) return FilesAtOnce::One;
  for (const StoredChoice& stored : kStoredChoices) {
    if (*value == stored.value) return stored.choice;
  }
  return FilesAtOnce::One;
}

bool storeFilesAtOnce(const ApplicationFiles& files, FilesAtOnce choice) {
  for (const StoredChoice& stored : kStoredChoices) {
    if (stored.choice == choice) {
      return platform::writeProfileString(files.optionsFilePath, kOptionsSection, kFilesAtOnceKey,
                                          stored.value);
    }
  }
  return false;
}

int filesAtOnceCount(FilesAtOnce choice, unsigned hardwareThreads) {
  switch (choice) {
    case FilesAtOnce::One:
      return 1;
    case FilesAtOnce::Two:
      return 2;
    case FilesAtOnce::Four:
      return 4;
    case FilesAtOnce::OnePerCore:
      break;
  }
  return std::max(1, static_cast<int>(hardwareThreads));
}

}  // namespace appfiles
