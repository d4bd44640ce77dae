#include "cli/offered_presets.h"

#include "appfiles/presets_file.h"
#include "core/stored_user_presets.h"
#include "core/user_preset.h"

namespace cli {

OfferedPresets offeredPresets(const std::string& presetsPath) {
  appfiles::StoredPresetSections stored = appfiles::readPresetSections(presetsPath);
  core::UserPresetReading reading =
      core::userPresetsFromSections(stored.sections, core::presetCatalogue());
  OfferedPresets offered{core::catalogueWithUserPresets(core::presetCatalogue(), reading.presets),
                         {}};
  if (!stored.problem.empty()) offered.problems.push_back(stored.problem);
  for (const std::string& problem : reading.problems)
    offered.problems.push_back(presetsPath + ": " + problem + "; it is left out");
  return offered;
}

}  // namespace cli
