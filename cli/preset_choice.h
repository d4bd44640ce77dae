#pragma once
// How a preset is named on the command line: by its full name, by its number in the catalogue
// (from 1, in catalogue order), or by a short name such as "mp3"; letter case does not matter.

#include <optional>
#include <string>
#include <string_view>

#include "core/preset_catalogue.h"

namespace cli {

struct PresetShortName {
  const char* shortName;
  const char* displayName;  // the preset it stands for
};

// A short name stands only for a preset that the catalogue holds.
inline constexpr PresetShortName kPresetShortNames[] = {
    {"mp3", "MP3 CD Quality(128 Kbps)"},      {"mp3-160", "MP3 High Quality(160 Kbps)"},
    {"aiff", "AIFF High Quality(1400 Kbps)"}, {"amr", "AMR High Quality"},
    {"au", "AU High Quality(1400 Kbps)"},     {"mpeg", "MPEG High Quality(160 Kbps)"},
    {"wav", "WAV High Quality(1400 Kbps)"},   {"ac3", "AC3 High Quality(1400 Kbps)"},
    {"ogg", "OGG High Quality(128 Kbps)"},    {"flac", "FLAC Lossless"},
    {"opus", "Opus High Quality(128 Kbps)"},  {"m4a", "M4A AAC High Quality(192 Kbps)"},
};

struct PresetChoice {
  std::optional<int> number;  // the preset's catalogue number
  std::string error;          // why no preset fits, when none does
};

// The preset that `spelling` names: a full name, a number or a short name.
PresetChoice choosePreset(const core::PresetCatalogue& catalogue, std::string_view spelling);

// The short name of the preset called `displayName`; empty when it has none.
std::string_view shortNameOf(std::string_view displayName);

// One line per preset, in catalogue order: its number, its short name (blank when it has none)
// and its full name, in aligned columns. The audio presets only unless `all`.
std::string presetListing(const core::PresetCatalogue& catalogue, bool all);

}  // namespace cli
