#pragma once
// The built-in conversion targets, found by their display name.

#include <span>
#include <string>
#include <string_view>

namespace core {

enum class PresetKind : int { Audio = 0, Video = 1 };

// What a target carries over from its source besides the sound.
enum class KeptMetadata : int {
  None = 0,          // the container holds no tags (MPEG, AC3, AMR) or the row is left as it was
  Tags = 1,          // every tag the container can hold
  TagsAndCover = 2,  // the tags and the cover pictures, as attached pictures
  // The tags and the front cover as a METADATA_BLOCK_PICTURE comment (Ogg Vorbis, Opus: their
  // muxers take no picture stream).
  TagsAndCoverComment = 3,
};

// Whether a target with these kept things holds a cover in any form.
inline bool holdsCover(KeptMetadata keeps) {
  return keeps == KeptMetadata::TagsAndCover || keeps == KeptMetadata::TagsAndCoverComment;
}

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
  std::string shortName;   // the command line's name for it ("mp3"); empty for most rows
};

// The built-in rows in table order: the 48 rows whose names options.ini files on users' machines
// already hold, then the lossless and modern audio rows. Built on first use.
std::span<const FormatPreset> presetCatalogue();

// The first row of `catalogue` whose display name equals `displayName` exactly; nullptr when no
// row has that name.
const FormatPreset* findPreset(std::span<const FormatPreset> catalogue,
                               std::string_view displayName);

}  // namespace core
