/*
 * Turns the sections of a profile file into user presets, and a preset back into a section. Each
 * section gets its own SectionReader, which checks keys and spelling; userPresetProblem then
 * judges the finished preset against the names taken so far. A section that fails adds a problem
 * text and is skipped, while the others are still read. Both directions use the same spelling
 * tables, so a keyword written by sectionOf is one the reader knows.
 */
#include "core/stored_user_presets.h"

#include <charconv>
#include <iterator>

#include "core/text.h"
#include "platform/ascii_case.h"

namespace core {
namespace {

constexpr const char* kFormatKey = "Format";
constexpr const char* kSampleRateKey = "SampleRate";
constexpr const char* kChannelsKey = "Channels";
constexpr const char* kKeep = "keep";

struct FormatSpelling {
  UserFormat format;
  const char* keyword;
};
constexpr FormatSpelling kFormatSpellings[] = {
    {UserFormat::Mp3, "mp3"},   {UserFormat::Opus, "opus"}, {UserFormat::Vorbis, "vorbis"},
    {UserFormat::Aac, "aac"},   {UserFormat::Flac, "flac"}, {UserFormat::Wav, "wav"},
    {UserFormat::Aiff, "aiff"}, {UserFormat::Ac3, "ac3"},
};

struct SettingSpelling {
  SettingKind setting;
  const char* key;
};
// SettingKind::None has no row: it is stored by leaving the setting out, and read() restores it
// when no setting key was found.
constexpr SettingSpelling kSettingSpellings[] = {
    {SettingKind::BitRate, "BitRate"},   {SettingKind::VbrLevel, "VbrLevel"},
    {SettingKind::Quality, "Quality"},   {SettingKind::Compression, "Compression"},
    {SettingKind::BitDepth, "BitDepth"},
};

struct ChannelSpelling {
  ChannelChoice channels;
  const char* keyword;
};
constexpr ChannelSpelling kChannelSpellings[] = {
    {ChannelChoice::KeepSource, kKeep},
    {ChannelChoice::Stereo, "stereo"},
    {ChannelChoice::Mono, "mono"},
};

bool isKey(std::string_view key, std::string_view name) {
  return platform::equalIgnoringAsciiCase(key, name);
}

// Reads one section's keys into a preset; the value checks follow in userPresetProblem.
class SectionReader {
 public:
  explicit SectionReader(const platform::ProfileSection& section) : section_(section) {
    preset_.name = section.name;
  }

  // Returns the first problem found, or nothing on success. After a problem the preset is only
  // partly filled and must not be used.
  std::optional<std::string> read() {
    bool formatGiven = false;
    int settingsGiven = 0;
    for (const auto& [key, value] : section_.entries) {
      if (isKey(key, kFormatKey)) {
        std::optional<UserFormat> format = formatNamed(value);
        if (!format) return refused("unknown format \"" + value + "\"");
        preset_.format = *format;
        formatGiven = true;
      } else if (isKey(key, kSampleRateKey)) {
        // This is what sectionOf writes for a preset without a rate, so it has to pass before the
        // number check.
        if (isKey(value, kKeep)) continue;
        std::optional<int> rate = core::wholeNumber(value);
        if (!rate) return refused("the sample rate \"" + value + "\" is neither keep nor a number");
        preset_.sampleRate = rate;
      } else if (isKey(key, kChannelsKey)) {
        if (!readChannels(value)) return refused("unknown channels \"" + value + "\"");
      } else if (const SettingSpelling* setting = settingKeyed(key)) {
        std::optional<int> number = core::wholeNumber(value);
        if (!number) return refused(std::string(setting->key) + " \"" + value + "\" is no number");
        preset_.setting = setting->setting;
        preset_.value = *number;
        // Counts keys, not kinds: BitRate given twice makes 2 and is refused below, just like
        // BitRate together with Quality.
        ++settingsGiven;
      } else {
        return refused("unknown key \"" + key + "\"");
      }
    }
    // These checks wait for the end of the loop because the keys may come in any order.
    if (!formatGiven) return refused("no Format");
    if (settingsGiven > 1) return refused("more than one setting");
    if (settingsGiven == 0) {
      // A format may go without a setting only if None is the first that settingsOf lists for it;
      // that list must not be empty.
      if (settingsOf(preset_.format).front() != SettingKind::None)
        return refused("no setting for " + formatKeyword(preset_.format));
      preset_.setting = SettingKind::None;
    }
    return std::nullopt;
  }

  const UserPreset& preset() const { return preset_; }

 private:
  std::string refused(const std::string& problem) const {
    return "the preset \"" + section_.name + "\": " + problem;
  }

  // The pointer leads into the constant table, so it stays valid; null means the key is no
  // setting, and read() then refuses it as unknown.
  static const SettingSpelling* settingKeyed(std::string_view key) {
    for (const SettingSpelling& spelling : kSettingSpellings) {
      if (isKey(key, spelling.key)) return &spelling;
    }
    return nullptr;
  }

  bool readChannels(std::string_view value) {
    for (const ChannelSpelling& spelling : kChannelSpellings) {
      if (isKey(value, spelling.keyword)) {
        preset_.channels = spelling.channels;
        return true;
      }
    }
    return false;
  }

  // Only a reference: the section must outlive the reader.
  const platform::ProfileSection& section_;
  UserPreset preset_;
};

}  // namespace

std::string formatKeyword(UserFormat format) {
  for (const FormatSpelling& spelling : kFormatSpellings) {
    if (spelling.format == format) return spelling.keyword;
  }
  // Reached by a format without a row in the table. Its section would get an empty Format, which
  // formatNamed cannot read back, so a new format needs a row.
  return "";
}

std::optional<UserFormat> formatNamed(std::string_view keyword) {
  for (const FormatSpelling& spelling : kFormatSpellings) {
    if (isKey(keyword, spelling.keyword)) return spelling.format;
  }
  return std::nullopt;
}

std::vector<std::string> takenPresetNames(std::span<const FormatPreset> builtIn,
                                          std::span<const UserPreset> userPresets) {
  std::vector<std::string> taken;
  for (const FormatPreset& row : builtIn) {
    taken.push_back(row.displayName);
    // Rows without a short name add only their display name, so the empty string does not count as
    // taken.
    if (!row.shortName.empty()) taken.push_back(row.shortName);
  }
  for (const UserPreset& preset : userPresets) taken.push_back(preset.name);
  return taken;
}

UserPresetReading userPresetsFromSections(const std::vector<platform::ProfileSection>& sections,
                                          std::span<const FormatPreset> builtIn) {
  UserPresetReading reading;
  std::vector<std::string> taken = takenPresetNames(builtIn, {});
  for (const platform::ProfileSection& section : sections) {
    SectionReader reader(section);
    std::optional<std::string> problem = reader.read();
    // Runs only on a preset that was read completely, since it judges the values that read()
    // merely stored.
    if (!problem) problem = userPresetProblem(reader.preset(), taken);
    if (problem) {
      reading.problems.push_back(*problem);
      continue;
    }
    reading.presets.push_back(reader.preset());
    // Added only once accepted, so a later section is checked against the names of earlier good
    // ones, while a refused section leaves its name free.
    taken.push_back(reader.preset().name);
  }
  return reading;
}

UserPresetReading userPresetsFromFile(const std::string& path,
                                      const std::vector<platform::ProfileSection>& sections,
                                      const std::string& fileProblem,
                                      std::span<const FormatPreset> builtIn) {
  UserPresetReading reading = userPresetsFromSections(sections, builtIn);
  // With the path "p.ini", a section "Car" without a format gives: p.ini: the preset "Car": no
  // Format; it is left out.
  for (std::string& problem : reading.problems)
    problem = path + ": " + problem + "; it is left out";
  // Inserted after the loop, so the file's own problem comes first and keeps its wording, without
  // the path or the ending added above.
  if (!fileProblem.empty()) reading.problems.insert(reading.problems.begin(), fileProblem);
  return reading;
}

// An Mp3 preset with BitRate 192, no sample rate and stereo becomes Format=mp3, BitRate=192,
// SampleRate=keep, Channels=stereo.
platform::ProfileSection sectionOf(const UserPreset& preset) {
  platform::ProfileSection section{preset.name, {{kFormatKey, formatKeyword(preset.format)}}};
  // A preset whose setting is None matches no row and gets no entry, which is the form read()
  // expects.
  for (const SettingSpelling& spelling : kSettingSpellings) {
    if (spelling.setting == preset.setting)
      section.entries.emplace_back(spelling.key, std::to_string(preset.value));
  }
  section.entries.emplace_back(kSampleRateKey,
                               preset.sampleRate ? std::to_string(*preset.sampleRate) : kKeep);
  for (const ChannelSpelling& spelling : kChannelSpellings) {
    if (spelling.channels == preset.channels)
      section.entries.emplace_back(kChannelsKey, spelling.keyword);
  }
  return section;
}

}  // namespace core
