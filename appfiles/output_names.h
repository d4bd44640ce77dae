#pragma once
// How outputs are named, as the user chose it in Active > Output Names..., and its home in
// options.ini: [Options] NamePattern=the pattern ("{name}" when none is stored), SafeNames=1 or 0,
// LowerCaseExtension=1 or 0. The pattern is kept as the user typed it; the conversion core reads
// it.

#include <string>

#include "appfiles/application_files.h"

namespace appfiles {

inline constexpr const char* kDefaultNamePatternText = "{name}";

struct OutputNaming {
  std::string pattern = kDefaultNamePatternText;
  bool safeNames = false;           // characters other systems refuse in a name become "_"
  bool lowerCaseExtension = false;  // ".mp3" rather than the catalogue's ".MP3"

  bool operator==(const OutputNaming&) const = default;
};

// What options.ini holds; a missing key reads as the default above, so options.ini files written
// before these keys name outputs as they did.
OutputNaming readOutputNaming(const ApplicationFiles& files);
// False when options.ini cannot be written.
bool storeOutputNaming(const ApplicationFiles& files, const OutputNaming& naming);

// For a user whose options.ini is new: lower-case extensions where the system's users expect them
// (platform::lowerCaseExtensionsAreCustomary), stored so that it stays the user's choice.
void storeNewUserNaming(const ApplicationFiles& files);

}  // namespace appfiles
