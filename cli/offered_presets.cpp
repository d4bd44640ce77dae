/*
 * Reads the stored preset sections, turns them into user presets with the built-in catalogue at
 * hand, and returns that catalogue extended by them, with the problems the reading reported.
 */
#include "cli/offered_presets.h"

#include <utility>

#include "appfiles/presets_file.h"
#include "core/stored_user_presets.h"
#include "core/user_preset.h"

namespace cli {

OfferedPresets offeredPresets(const std::string& presetsPath) {
  appfiles::StoredPresetSections stored = appfiles::readPresetSections(presetsPath);
  core::UserPresetReading reading = core::userPresetsFromFile(
      presetsPath, stored.sections, stored.problem, core::presetCatalogue());
  return {core::catalogueWithUserPresets(core::presetCatalogue(), reading.presets),
          std::move(reading.problems)};
}

}  // namespace cli
