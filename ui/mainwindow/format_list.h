#pragma once
// What the format list shows: the display names of one kind of preset, in alphabetical order with
// letter case ignored, and which of them to select after a refill.

#include <string>
#include <vector>

#include <cstdint>

#include "core/preset_catalogue.h"

namespace ui {

// The display names of every preset of `kind`, compared byte by byte with ASCII letters folded to
// lower case (ties keep catalogue order). The rows from `builtInRows` on are the user's presets:
// they follow the built-in ones, in their own order.
std::vector<std::string> formatListNames(std::span<const core::FormatPreset> catalogue,
                                         core::PresetKind kind, std::size_t builtInRows = SIZE_MAX);

// The index of the first item that begins with `remembered`, ignoring letter case, searching from
// the second item to the end and then the first item last; -1 when none does or `remembered` is
// empty.
int findRememberedItem(const std::vector<std::string>& items, const std::string& remembered);

}  // namespace ui
