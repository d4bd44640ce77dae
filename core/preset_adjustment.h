#pragma once
// One-off changes to an audio row's settings, as the command line asks for them: a bit rate, an
// MP3 VBR level, a Vorbis quality, a sample rate, or mono.

#include <optional>
#include <string>

#include "core/preset_catalogue.h"

namespace core {

struct PresetAdjustment {
  std::optional<int> bitRate;     // kbit/s
  std::optional<int> vbrLevel;    // MP3 only
  std::optional<int> quality;     // Vorbis only
  std::optional<int> sampleRate;  // Hz
  bool mono = false;

  bool changesAnything() const { return bitRate || vbrLevel || quality || sampleRate || mono; }
};

struct AdjustedRow {
  std::optional<FormatPreset> row;  // the row with its settings changed, under its own name
  std::string problem;              // why it cannot be changed so, naming the row and the value
};

// `row` with `adjustment` applied, checked as a user preset of the row's format is. Rows of formats
// a user preset cannot have (AMR, AU, MPEG, the video rows) are refused.
AdjustedRow adjustedRow(const FormatPreset& row, const PresetAdjustment& adjustment);

}  // namespace core
