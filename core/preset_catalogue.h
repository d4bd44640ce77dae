#pragma once
// The built-in conversion targets. Presets are numbered from 1 in table order and found by their
// display name.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class PresetKind : int { Audio = 0, Video = 1 };

struct FormatPreset {
  PresetKind kind = PresetKind::Audio;
  std::string displayName;
  // Three "%s": the encoder program, the input path, the output path.
  std::string commandTemplate;
  std::string extension;  // ".MP3": leading dot, upper case
};

struct PresetCatalogue {
  static constexpr int kSlots = 100;
  std::array<FormatPreset, kSlots> slots;
  int presetCount = 0;

  // Preset number n (1 to presetCount).
  const FormatPreset& preset(int number) const { return slots[number - 1]; }
};

// Fills slots 1 to 48 in table order.
void buildPresetCatalogue(PresetCatalogue& catalogue);

// The number of the first preset whose display name equals `text` exactly; nothing when no preset
// has that name.
std::optional<int> findPresetNumber(const PresetCatalogue& catalogue, std::string_view text);
// The same number, 0 standing for "none": the form the batch worker still reads.
int findPresetByName(const PresetCatalogue& catalogue, std::string_view text);

// The catalogue of this process, built on first use.
const PresetCatalogue& presetCatalogue();

}  // namespace core
