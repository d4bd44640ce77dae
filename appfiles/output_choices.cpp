#include "appfiles/output_choices.h"

#include <array>

#include "appfiles/stored_choice.h"

namespace appfiles {
namespace {

constexpr const char* kKeepFolderStructureKey = "KeepFolderStructure";
constexpr const char* kIfOutputExistsKey = "IfOutputExists";

constexpr std::array<StoredWord<bool>, 2> kKeepWords{{{true, "1"}, {false, "0"}}};
constexpr std::array<StoredWord<IfOutputExists>, 3> kIfExistsWords{{
    {IfOutputExists::Number, "Number"},
    {IfOutputExists::Skip, "Skip"},
    {IfOutputExists::Overwrite, "Overwrite"},
}};

}  // namespace

bool readKeepFolderStructure(const ApplicationFiles& files) {
  return readStoredChoice(files, kKeepFolderStructureKey, kKeepWords, false);
}

bool storeKeepFolderStructure(const ApplicationFiles& files, bool keep) {
  return storeChoice(files, kKeepFolderStructureKey, kKeepWords, keep);
}

IfOutputExists readIfOutputExists(const ApplicationFiles& files) {
  return readStoredChoice(files, kIfOutputExistsKey, kIfExistsWords, IfOutputExists::Number);
}

bool storeIfOutputExists(const ApplicationFiles& files, IfOutputExists choice) {
  return storeChoice(files, kIfOutputExistsKey, kIfExistsWords, choice);
}

}  // namespace appfiles
