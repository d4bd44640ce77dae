#pragma once
// User presets in their stored form: one INI section a preset, named as the preset, e.g.
//   [Opus 96]
//   Format=opus
//   BitRate=96
//   SampleRate=keep
//   Channels=mono
// Format is mp3, opus, vorbis, aac, flac, wav, aiff or ac3; the setting's key is BitRate (kbit/s),
// VbrLevel (MP3, 0-9), Quality (Vorbis), Compression (FLAC) or BitDepth (WAV, AIFF), and AC-3 has
// none; SampleRate is keep or a number of Hz; Channels is keep, stereo or mono.

#include <span>
#include <string>
#include <vector>

#include "core/preset_catalogue.h"
#include "core/user_preset.h"
#include "platform/profile_file.h"

namespace core {

struct UserPresetReading {
  std::vector<UserPreset> presets;    // the sections that make a usable preset, in file order
  std::vector<std::string> problems;  // one for each section refused, naming it and the value
};

// The presets `sections` describe. A section with an unknown key, format or value, or with a name
// that a built-in row or an earlier section already has, is refused with its problem.
UserPresetReading userPresetsFromSections(const std::vector<platform::ProfileSection>& sections,
                                          std::span<const FormatPreset> builtIn);

// The presets stored in the file at `path` (its `sections`, or `fileProblem` when it could not be
// read), with each problem said as both fronts tell it: naming the file and that the preset is
// left out.
UserPresetReading userPresetsFromFile(const std::string& path,
                                      const std::vector<platform::ProfileSection>& sections,
                                      const std::string& fileProblem,
                                      std::span<const FormatPreset> builtIn);

// The section that stores `preset`; userPresetsFromSections reads it back the same.
platform::ProfileSection sectionOf(const UserPreset& preset);

// The names a new preset may not take: the built-in rows' full and short names, and `userPresets`'
// names.
std::vector<std::string> takenPresetNames(std::span<const FormatPreset> builtIn,
                                          std::span<const UserPreset> userPresets);

// The stored spelling of a format ("opus"), and the format a spelling names (letter case aside).
std::string formatKeyword(UserFormat format);
std::optional<UserFormat> formatNamed(std::string_view keyword);

}  // namespace core
