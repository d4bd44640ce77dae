#pragma once
// The built-in conversion targets. Presets are numbered from 1 in table order and found by their
// display name.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class PresetKind : int { Audio = 0, Video = 1 };

// What a target carries over from its source besides the sound.
enum class KeptMetadata : int {
  None = 0,          // the container holds no tags (MPEG, AC3, AMR) or the row is left as it was
  Tags = 1,          // every tag the container can hold
  TagsAndCover = 2,  // the tags and the cover pictures, as attached pictures
};

// The audio codec of the AMR row: where the encoder program lacks an encoder for it, the
// conversion encodes it itself.
inline constexpr const char* kAmrNbCodec = "amr_nb";

struct FormatPreset {
  PresetKind kind = PresetKind::Audio;
  std::string displayName;
  // Three "%s": the encoder program, the input path, the output path.
  std::string commandTemplate;
  std::string extension;  // ".MP3": leading dot, upper case
  KeptMetadata keeps = KeptMetadata::None;
  std::string audioCodec;  // as the encoder program names it ("mp3"); empty for video rows
};

struct PresetCatalogue {
  static constexpr int kSlots = 100;
  std::array<FormatPreset, kSlots> slots;
  int presetCount = 0;

  // Preset number n (1 to presetCount).
  const FormatPreset& preset(int number) const { return slots[number - 1]; }
};

// Fills slots 1 to 51 in table order: the 48 rows whose names options.ini files on users' machines
// already hold, then the lossless and modern audio rows.
void buildPresetCatalogue(PresetCatalogue& catalogue);

// The number of the first preset whose display name equals `text` exactly; nothing when no preset
// has that name.
std::optional<int> findPresetNumber(const PresetCatalogue& catalogue, std::string_view text);

// The catalogue of this process, built on first use.
const PresetCatalogue& presetCatalogue();

}  // namespace core
