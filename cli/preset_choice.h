#pragma once
// How a preset is named on the command line: by its full name, by its number in the catalogue
// (from 1, in catalogue order), or by a short name such as "mp3"; letter case does not matter. The
// video presets, kept as they were for the settings that name them, are taken only when the user
// asks for them.

#include <span>
#include <string>
#include <string_view>

#include "core/preset_catalogue.h"

namespace cli {

// Numbers count the catalogue's rows from 1, in catalogue order.
struct PresetChoice {
  const core::FormatPreset* preset = nullptr;  // the row named
  std::string error;                           // why no row fits, when none does
};

// Which presets a spelling may name: the video ones only with --all.
enum class PresetKinds { AudioOnly, AudioAndVideo };

// The row of `catalogue` that `spelling` names: a full name, a number or a short name. A video row
// is refused, with how to allow it, unless `kinds` takes video rows too.
PresetChoice choosePreset(std::span<const core::FormatPreset> catalogue, std::string_view spelling,
                          PresetKinds kinds);

// One line per row, in catalogue order: its number, its short name (blank when it has none) and
// its full name, in aligned columns. The audio rows only unless `all`.
std::string presetListing(std::span<const core::FormatPreset> catalogue, bool all);

}  // namespace cli
