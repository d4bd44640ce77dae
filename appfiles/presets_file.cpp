/*
 * Reads and writes the presets file whole and turns failures into messages that name the file.
 */
#include "appfiles/presets_file.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace appfiles {

StoredPresetSections readPresetSections(const std::string& path) {
  // Checked before reading, so that a file too large is reported and not taken for one without
  // presets.
  if (platform::profileFileState(path) == platform::ProfileFileState::TooLarge) {
    return {{},
            "The presets file " + path +
                " is larger than 1 MB, so it was not read: only the built-in presets are offered."};
  }
  return {platform::readProfileSections(path), ""};
}

std::optional<std::string> storePresetSections(
    const std::string& path, const std::vector<platform::ProfileSection>& sections) {
  // The result is not needed: without the folder the write below fails and gives the message.
  platform::createFolders(platform::folderOf(path));
  if (platform::writeProfileSections(path, sections)) return std::nullopt;
  return "The presets could not be saved in " + path + ".";
}

}  // namespace appfiles
