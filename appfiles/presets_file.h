#pragma once
// presets.ini: the user's presets, one section a preset. Its sections' keys are the conversion
// core's to read; this reads and writes the file as a whole.

#include <optional>
#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace appfiles {

struct StoredPresetSections {
  std::vector<platform::ProfileSection> sections;  // in file order; empty when the file is missing
  std::string problem;  // why the file was not read (too large); empty when it was or is missing
};

StoredPresetSections readPresetSections(const std::string& path);

// Writes `sections` as the whole file, making its folder where missing. An error message naming the
// file when it cannot be written; nothing when it was.
std::optional<std::string> storePresetSections(
    const std::string& path, const std::vector<platform::ProfileSection>& sections);

}  // namespace appfiles
