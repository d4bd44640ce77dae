#pragma once
// Presets the user makes: a format, the codec's one setting, a sample rate and the channels. They
// become rows that follow the built-in catalogue's, so the batch converts with them as with any
// other row.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/preset_catalogue.h"

namespace core {

enum class UserFormat { Mp3, Opus, Vorbis, Aac, Flac, Wav, Aiff, Ac3 };

// What the codec's one setting means; each format has its own (AC-3 has none).
enum class SettingKind {
  None,         // AC-3: a fixed 256 kbit/s
  BitRate,      // kbit/s: MP3 CBR, Opus (VBR around it), AAC
  VbrLevel,     // MP3 VBR: V0 (best) to V9
  Quality,      // Vorbis: -1 to 10
  Compression,  // FLAC: 0 (fastest) to 8 (smallest)
  BitDepth,     // WAV, AIFF: 16 or 24
};

enum class ChannelChoice { KeepSource, Stereo, Mono };

struct UserPreset {
  std::string name;
  UserFormat format = UserFormat::Mp3;
  SettingKind setting = SettingKind::BitRate;
  int value = 192;                // in the setting's unit; unused with SettingKind::None
  std::optional<int> sampleRate;  // nothing: the source's rate
  ChannelChoice channels = ChannelChoice::KeepSource;
};

// Every format, in the order a list offers them.
inline constexpr UserFormat kUserFormats[] = {
    UserFormat::Mp3,  UserFormat::Opus, UserFormat::Vorbis, UserFormat::Aac,
    UserFormat::Flac, UserFormat::Wav,  UserFormat::Aiff,   UserFormat::Ac3};

// The format's name for people: "MP3", "Ogg Vorbis", "AC-3".
std::string formatLabel(UserFormat format);

// The values of `setting` a list offers for `format`, lowest first; every one is accepted.
std::vector<int> offeredValues(UserFormat format, SettingKind setting);

// The settings a format accepts, the first being the one a new preset of it gets.
std::vector<SettingKind> settingsOf(UserFormat format);

// A value of `setting` that `format` accepts, for a preset switched to that format.
int defaultValue(UserFormat format, SettingKind setting);

// The sample rates a preset may ask for besides keeping the source's.
inline constexpr int kUserSampleRates[] = {44100, 48000, 32000, 22050};

// Why `preset` cannot be used, naming the preset and the value; nothing when it can.
// `taken` holds the names already used (the built-in rows and the other user presets): a name
// that equals one of them, letter case aside, is refused.
std::optional<std::string> userPresetProblem(const UserPreset& preset,
                                             std::span<const std::string> taken);

// The row the batch converts with: the encoder's command template, the extension and what it
// keeps of the source, in the manner of the built-in audio rows. Only for a preset without a
// problem.
FormatPreset userPresetRow(const UserPreset& preset);

// The encoder's options between the input and the output path, as one readable line
// ("-map 0:a:0 -acodec libopus -b:a 96k ..."), for showing to the user.
std::string userPresetOptions(const UserPreset& preset);

// About how many bytes one minute of sound takes. Where the size follows the source (a kept rate or
// channel count, FLAC's compression), it is reckoned for 44.1 kHz stereo, 16 bit.
std::uint64_t expectedBytesPerMinute(const UserPreset& preset);

// The built-in rows followed by the user presets' rows: the list the batch and the format choices
// work on. The built-in rows keep their numbers.
std::vector<FormatPreset> catalogueWithUserPresets(std::span<const FormatPreset> builtIn,
                                                   std::span<const UserPreset> userPresets);

}  // namespace core
