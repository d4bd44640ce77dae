#include "appfiles/output_choices.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace appfiles {
namespace {

constexpr const char* kOptionsSection = "Options";
constexpr const char* kKeepFolderStructureKey = "KeepFolderStructure";
constexpr const char* kIfOutputExistsKey = "IfOutputExists";

struct StoredChoice {
  IfOutputExists choice;
  std::string_view value;
};
constexpr std::array<StoredChoice, 3> kStoredChoices{{
    {IfOutputExists::Number, "Number"},
    {IfOutputExists::Skip, "Skip"},
    {IfOutputExists::Overwrite, "Overwrite"},
}};

}  // namespace

bool readKeepFolderStructure(const ApplicationFiles& files) {
  return platform::readProfileValue(files.optionsFilePath, kOptionsSection,
                                    kKeepFolderStructureKey) == "1";
}

bool storeKeepFolderStructure(const ApplicationFiles& files, bool keep) {
  return platform::writeProfileString(files.optionsFilePath, kOptionsSection,
                                      kKeepFolderStructureKey, keep ? "1" : "0");
}

IfOutputExists readIfOutputExists(const ApplicationFiles& files) {
  const std::optional<std::string> value =
      platform::readProfileValue(files.optionsFilePath, kOptionsSection, kIfOutputExistsKey);
  if (!value) return IfOutputExists::Number;
  for (const StoredChoice& stored : kStoredChoices) {
    if (*value == stored.value) return stored.choice;
  }
  return IfOutputExists::Number;
}

bool storeIfOutputExists(const ApplicationFiles& files, IfOutputExists choice) {
  for (const StoredChoice& stored : kStoredChoices) {
    if (stored.choice == choice) {
      return platform::writeProfileString(files.optionsFilePath, kOptionsSection,
                                          kIfOutputExistsKey, stored.value);
    }
  }
  return false;
}

}  // namespace appfiles
