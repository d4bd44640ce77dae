/*
 * Applies a user's adjustments, such as another bit rate or mono, to a preset row by editing the
 * words of its command template. The row is first matched to a format and described as a user
 * preset, the adjustments are laid over that description, and the rules for user presets then
 * judge the result. Only when they find no problem are the template's options rewritten and joined
 * again. The description serves the check alone: what reaches the template comes from the
 * adjustment, and options nobody adjusted stay as the row had them.
 */
#include "core/preset_adjustment.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/user_preset.h"

namespace core {
namespace {

struct ExtensionFormat {
  const char* extension;
  UserFormat format;
};
// AU shares AIFF's codec, so the extension tells the formats apart.
constexpr ExtensionFormat kExtensionFormats[] = {
    {".MP3", UserFormat::Mp3},   {".OPUS", UserFormat::Opus}, {".OGG", UserFormat::Vorbis},
    {".M4A", UserFormat::Aac},   {".FLAC", UserFormat::Flac}, {".WAV", UserFormat::Wav},
    {".AIFF", UserFormat::Aiff}, {".AC3", UserFormat::Ac3},
};

// A listed extension is not enough: a row of any kind but Audio has no format here, and so cannot
// be adjusted.
std::optional<UserFormat> formatOf(const FormatPreset& row) {
  if (row.kind != PresetKind::Audio) return std::nullopt;
  for (const ExtensionFormat& entry : kExtensionFormats) {
    if (row.extension == entry.extension) return entry.format;
  }
  return std::nullopt;
}

// The template's words; its "%s" marks are quoted and hold no blank.
std::vector<std::string> wordsOf(const std::string& commandTemplate) {
  std::vector<std::string> words;
  std::size_t at = 0;
  // With "<=" an empty template still gives one empty word, so the list is never empty. Two blanks
  // in a row give an empty word between them, which joined() turns back into two blanks.
  while (at <= commandTemplate.size()) {
    std::size_t blank = std::min(commandTemplate.find(' ', at), commandTemplate.size());
    words.push_back(commandTemplate.substr(at, blank - at));
    at = blank + 1;
  }
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

bool isOption(const std::string& word, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* name) { return word == name; });
}

// The value after the first of `names`, when the template has one.
std::optional<std::string> optionValue(const std::vector<std::string>& words,
                                       std::initializer_list<const char*> names) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (isOption(words[i], names)) return words[i + 1];
  }
  return std::nullopt;
}

// Removes every one of `names` with its value; then, when `value` is given, puts `name value` in
// before the output path.
void setOption(std::vector<std::string>& words, std::initializer_list<const char*> names,
               const char* name, const std::optional<std::string>& value) {
  // After an erase the index stays, because the next word has moved into its place; "-ab 192k -b:a
  // 128k" thus loses both pairs. The last word is never taken for an option, having no value after
  // it.
  for (std::size_t i = 0; i + 1 < words.size();) {
    if (isOption(words[i], names)) {
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                  words.begin() + static_cast<std::ptrdiff_t>(i + 2));
    } else {
      ++i;
    }
  }
  // Relies on the output path being the last word: an option applies to the file that follows it,
  // so one placed after the path would miss the output.
  if (value) words.insert(words.end() - 1, {name, *value});
}

// Reads the digits at the start and ignores the rest, so "192k" gives 192. Text that does not
// start with a number, or one too large for an int, counts as absent.
std::optional<int> leadingNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  int number = 0;
  auto [end, problem] = std::from_chars(text->data(), text->data() + text->size(), number);
  if (problem != std::errc()) return std::nullopt;
  return number;
}

// Two spellings of one option each. Both must be listed, or setOption would leave the old value in
// the template beside the new one.
constexpr auto kBitRateOptions = {"-ab", "-b:a"};
constexpr auto kQualityOptions = {"-q:a", "-aq"};

// The row's settings as a user preset of its format would hold them, before the change.
UserPreset describedRow(const FormatPreset& row, UserFormat format,
                        const std::vector<std::string>& words) {
  UserPreset preset{row.displayName,          format, settingsOf(format).front(), 0, std::nullopt,
                    ChannelChoice::KeepSource};
  // The default depends on the setting, so the setting is filled in first. It stands when the
  // template names no value of its own.
  preset.value = defaultValue(format, preset.setting);
  std::optional<int> quality = leadingNumber(optionValue(words, kQualityOptions));
  std::optional<int> bitRate = leadingNumber(optionValue(words, kBitRateOptions));
  // For MP3 a quality option means variable bit rate, so it replaces the format's first setting as
  // well as the value, and it is looked at before any bit rate.
  if (quality && format == UserFormat::Mp3) {
    preset.setting = SettingKind::VbrLevel;
    preset.value = *quality;
  } else if (quality && format == UserFormat::Vorbis) {
    preset.value = *quality;
  } else if (bitRate && preset.setting == SettingKind::BitRate) {
    preset.value = *bitRate;
  } else if (preset.setting == SettingKind::BitDepth) {
    // The depth is read from the codec's name: "pcm_s24le" gives 24, and a name without "24" gives
    // 16.
    preset.value = row.audioCodec.find("24") != std::string::npos ? 24 : 16;
  }
  preset.sampleRate = leadingNumber(optionValue(words, {"-ar"}));
  std::optional<int> channels = leadingNumber(optionValue(words, {"-ac"}));
  // Without "-ac" the source's channels are kept; any count but 1 is described as stereo.
  if (channels) preset.channels = *channels == 1 ? ChannelChoice::Mono : ChannelChoice::Stereo;
  return preset;
}

}  // namespace

AdjustedRow adjustedRow(const FormatPreset& row, const PresetAdjustment& adjustment) {
  std::optional<UserFormat> format = formatOf(row);
  if (!format) {
    return {std::nullopt, "the preset \"" + row.displayName +
                              "\" cannot be adjusted: only MP3, Opus, Ogg Vorbis, AAC, FLAC, WAV, "
                              "AIFF and AC-3 presets can"};
  }
  std::vector<std::string> words = wordsOf(row.commandTemplate);
  UserPreset wanted = describedRow(row, *format, words);
  auto setSetting = [&](SettingKind setting, int value) {
    wanted.setting = setting;
    wanted.value = value;
  };
  // Each call replaces the setting made before it, so a quality or level given together with a bit
  // rate wins, as it does in the edits below.
  if (adjustment.bitRate) setSetting(SettingKind::BitRate, *adjustment.bitRate);
  if (adjustment.vbrLevel) setSetting(SettingKind::VbrLevel, *adjustment.vbrLevel);
  if (adjustment.quality) setSetting(SettingKind::Quality, *adjustment.quality);
  if (adjustment.sampleRate) wanted.sampleRate = *adjustment.sampleRate;
  if (adjustment.mono) wanted.channels = ChannelChoice::Mono;
  // The row's own name is checked against no other: it is the row's.
  if (std::optional<std::string> problem = userPresetProblem(wanted, {}))
    return {std::nullopt, *problem};

  // The quality option goes too, so that the template does not ask for a fixed rate and a variable
  // one at once. With no value given, setOption only removes and its name argument is unused.
  if (adjustment.bitRate) {
    setOption(words, kQualityOptions, "", std::nullopt);
    setOption(words, kBitRateOptions, "-b:a", std::to_string(*adjustment.bitRate) + "k");
  }
  if (adjustment.vbrLevel || adjustment.quality) {
    setOption(words, kBitRateOptions, "", std::nullopt);
    setOption(words, kQualityOptions, "-q:a",
              std::to_string(adjustment.vbrLevel ? *adjustment.vbrLevel : *adjustment.quality));
  }
  if (adjustment.sampleRate)
    setOption(words, {"-ar"}, "-ar", std::to_string(*adjustment.sampleRate));
  if (adjustment.mono) setOption(words, {"-ac"}, "-ac", "1");
  // The edits work on a copy, so the caller's row is unchanged and everything but the template is
  // carried over.
  FormatPreset adjusted = row;
  adjusted.commandTemplate = joined(words);
  return {adjusted, ""};
}

}  // namespace core
