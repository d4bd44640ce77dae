#pragma once
// The presets tarnvox-convert offers: the built-in rows, then the user's presets from the
// presets file the window keeps (appfiles::presetsFilePath).

#include <string>
#include <vector>

#include "core/preset_catalogue.h"

namespace cli {

struct OfferedPresets {
  std::vector<core::FormatPreset> rows;  // the built-in rows first, with their numbers
  std::vector<std::string> problems;     // each preset or file left out, and why
};

OfferedPresets offeredPresets(const std::string& presetsPath);

}  // namespace cli
