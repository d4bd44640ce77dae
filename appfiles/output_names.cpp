#include "appfiles/output_names.h"

#include <array>

#include "appfiles/stored_choice.h"
#include "platform/paths.h"

namespace appfiles {
namespace {

constexpr const char* kNamePatternKey = "NamePattern";
constexpr const char* kSafeNamesKey = "SafeNames";
constexpr const char* kLowerCaseExtensionKey = "LowerCaseExtension";

constexpr std::array<StoredWord<bool>, 2> kOnOffWords{{{true, "1"}, {false, "0"}}};

}  // namespace

OutputNaming readOutputNaming(const ApplicationFiles& files) {
  OutputNaming naming;
  if (std::optional<std::string> pattern =
          platform::readProfileValue(files.optionsFilePath, kChoicesSection, kNamePatternKey);
      pattern && !pattern->empty())
    naming.pattern = *pattern;
  naming.safeNames = readStoredChoice(files, kSafeNamesKey, kOnOffWords, false);
  naming.lowerCaseExtension = readStoredChoice(files, kLowerCaseExtensionKey, kOnOffWords, false);
  return naming;
}

bool storeOutputNaming(const ApplicationFiles& files, const OutputNaming& naming) {
  // Quoted, since the reader takes one pair of quotes off: blanks at the pattern's ends and its
  // own quotes come back as typed.
  return platform::writeProfileString(files.optionsFilePath, kChoicesSection, kNamePatternKey,
                                      "\"" + naming.pattern + "\"") &&
         storeChoice(files, kSafeNamesKey, kOnOffWords, naming.safeNames) &&
         storeChoice(files, kLowerCaseExtensionKey, kOnOffWords, naming.lowerCaseExtension);
}

void storeNewUserNaming(const ApplicationFiles& files) {
  // A failed write leaves the catalogue's case, as for users before the key.
  storeChoice(files, kLowerCaseExtensionKey, kOnOffWords,
              platform::lowerCaseExtensionsAreCustomary());
}

}  // namespace appfiles
