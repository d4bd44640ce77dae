/*
 * Checks presets that a user has put together and turns them into catalogue rows like the built-in
 * ones. Two tables drive the work: kFormats holds what each format's command line needs, and
 * kRanges says which settings a format has and what values they take. userPresetProblem tests a
 * preset against them and words the first problem found. The functions that build options, rows
 * and size estimates do not repeat those checks, so a preset should pass userPresetProblem first.
 * A new format needs a row in both tables.
 */
#include "core/user_preset.h"

#include <algorithm>
#include <iterator>

#include "platform/ascii_case.h"

namespace core {
namespace {

// One row per format. An encoder name holding %d is a pattern that encoderName completes with the
// bit depth; the other names are used as they stand.
struct FormatTraits {
  UserFormat format;
  const char* label;  // for messages: "MP3"
  const char* extension;
  KeptMetadata keeps;
  const char* encoder;           // the encoder's name for the codec; PCM depends on the depth
  const char* containerOptions;  // what the built-in row of the format writes the file with
};

// As the built-in audio rows do: rows that keep covers map the first audio stream themselves (the
// conversion adds the covers); the others drop pictures and video with -vn. MP3 and AIFF write
// ID3v2.3, and M4A puts its index first so that players can start early.
constexpr FormatTraits kFormats[] = {
    {UserFormat::Mp3, "MP3", ".MP3", KeptMetadata::TagsAndCover, "libmp3lame",
     "-id3v2_version 3 -f mp3"},
    {UserFormat::Opus, "Opus", ".OPUS", KeptMetadata::TagsAndCoverComment, "libopus", "-f opus"},
    {UserFormat::Vorbis, "Ogg Vorbis", ".OGG", KeptMetadata::TagsAndCoverComment, "libvorbis",
     "-f ogg"},
    {UserFormat::Aac, "AAC", ".M4A", KeptMetadata::TagsAndCover, "aac",
     "-movflags +faststart -f ipod"},
    {UserFormat::Flac, "FLAC", ".FLAC", KeptMetadata::TagsAndCover, "flac", "-f flac"},
    {UserFormat::Wav, "WAV", ".WAV", KeptMetadata::Tags, "pcm_s%dle", "-f wav"},
    {UserFormat::Aiff, "AIFF", ".AIFF", KeptMetadata::Tags, "pcm_s%dbe",
     "-write_id3v2 1 -id3v2_version 3 -f aiff"},
    {UserFormat::Ac3, "AC-3", ".AC3", KeptMetadata::None, "ac3", "-f ac3"},
};

// A format without a row gets the MP3 row, so the reference is always valid, but a forgotten row
// would show up as MP3 behaviour and not as an error. The table is static, so the reference may be
// kept.
const FormatTraits& traitsOf(UserFormat format) {
  for (const FormatTraits& traits : kFormats) {
    if (traits.format == format) return traits;
  }
  return kFormats[0];
}

// MPEG-1 layer III's bit rates from 96 up; at 22050 Hz (MPEG-2) the layer stops at 160.
constexpr int kMp3BitRates[] = {96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kMp3HalfRateLimit = 160;
// In kbit/s. AC-3 has no setting of its own, so this one figure serves both the command line and
// the size estimate.
constexpr int kAc3BitRate = 256;
constexpr int kOpusRate = 48000;

// One row per pairing of format and setting; a pairing without a row is a setting the format does
// not have. Both bounds are allowed values.
struct SettingRange {
  UserFormat format;
  SettingKind setting;
  int lowest;
  int highest;
  int firstValue;  // what a new preset of the format starts with
  const char* unit;
};

// The order of a format's rows is the order in which settingsOf lists its settings, so MP3 shows
// the bit rate before the VBR level. AC-3 keeps a row for None so that rangeOf finds it and the
// preset is not refused.
constexpr SettingRange kRanges[] = {
    {UserFormat::Mp3, SettingKind::BitRate, 96, 320, 192, "kbit/s"},
    {UserFormat::Mp3, SettingKind::VbrLevel, 0, 9, 2, ""},
    {UserFormat::Opus, SettingKind::BitRate, 32, 256, 96, "kbit/s"},
    {UserFormat::Vorbis, SettingKind::Quality, -1, 10, 5, ""},
    {UserFormat::Aac, SettingKind::BitRate, 96, 320, 192, "kbit/s"},
    {UserFormat::Flac, SettingKind::Compression, 0, 8, 5, ""},
    {UserFormat::Wav, SettingKind::BitDepth, 16, 24, 16, "bit"},
    {UserFormat::Aiff, SettingKind::BitDepth, 16, 24, 16, "bit"},
    {UserFormat::Ac3, SettingKind::None, 0, 0, 0, ""},
};

// Null means that the format lacks the setting; callers must test for it before using the range.
const SettingRange* rangeOf(UserFormat format, SettingKind setting) {
  for (const SettingRange& range : kRanges) {
    if (range.format == format && range.setting == setting) return &range;
  }
  return nullptr;
}

const char* settingNoun(SettingKind setting) {
  switch (setting) {
    case SettingKind::None:
      return "setting";
    case SettingKind::BitRate:
      return "bit rate";
    case SettingKind::VbrLevel:
      return "VBR level";
    case SettingKind::Quality:
      return "quality";
    case SettingKind::Compression:
      return "compression level";
    case SettingKind::BitDepth:
      return "bit depth";
  }
  // Reached only by a value that is none of the enumerators.
  return "setting";
}

// Expects the range that belongs to the preset's own format and setting. A bit rate of 400 for MP3
// gives "a bit rate of 400 kbit/s is out of range for MP3 (96 to 320)".
std::optional<std::string> valueProblem(const UserPreset& preset, const SettingRange& range) {
  const int value = preset.value;
  auto refused = [&](const std::string& allowed) {
    const std::string unit = *range.unit ? std::string(" ") + range.unit : "";
    return std::string("a ") + settingNoun(range.setting) + " of " + std::to_string(value) + unit +
           " is out of range for " + traitsOf(preset.format).label + " (" + allowed + ")";
  };
  const std::string span = std::to_string(range.lowest) + " to " + std::to_string(range.highest);
  if (range.setting == SettingKind::None) return std::nullopt;
  // Tested before the general range, since 20 lies between 16 and 24 and would pass there.
  if (range.setting == SettingKind::BitDepth) {
    if (value == 16 || value == 24) return std::nullopt;
    return refused("16 or 24");
  }
  if (value < range.lowest || value > range.highest) return refused(span);
  if (preset.format == UserFormat::Mp3 && range.setting == SettingKind::BitRate) {
    // Being in range is not enough for MP3: 100 lies between 96 and 320 but is not one of the
    // listed rates.
    if (std::find(std::begin(kMp3BitRates), std::end(kMp3BitRates), value) ==
        std::end(kMp3BitRates))
      return refused("96, 112, 128, 160, 192, 224, 256 or 320");
    // At 22050 Hz a rate of 160 still passes and 192 is refused, although both are in the list.
    if (preset.sampleRate == 22050 && value > kMp3HalfRateLimit)
      return refused("at most 160 at 22050 Hz");
  }
  return std::nullopt;
}

std::optional<std::string> sampleRateProblem(const UserPreset& preset) {
  // An unset rate is no problem for any format.
  if (!preset.sampleRate) return std::nullopt;
  const int rate = *preset.sampleRate;
  const std::string refused = "a sample rate of " + std::to_string(rate) + " Hz";
  if (std::find(std::begin(kUserSampleRates), std::end(kUserSampleRates), rate) ==
      std::end(kUserSampleRates))
    return refused + " is not offered (44100, 48000, 32000 or 22050)";
  if (preset.format == UserFormat::Opus && rate != kOpusRate)
    return refused + " does not suit Opus, which always codes at 48000 Hz";
  if (preset.format == UserFormat::Ac3 && rate == 22050)
    return refused + " does not suit AC-3 (32000, 44100 or 48000)";
  return std::nullopt;
}

// Names that the stored file or the command line would read as something else.
std::optional<std::string> nameProblem(const std::string& name,
                                       std::span<const std::string> taken) {
  const std::string quoted = "the preset name \"" + name + "\"";
  // Must come first, because front() and back() below need at least one character.
  if (name.empty()) return std::string("a preset has no name");
  if (name.front() == ' ' || name.back() == ' ') return quoted + " begins or ends with a blank";
  if (name.front() == ';' || name.front() == '#') return quoted + " begins with ; or #";
  for (char c : name) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
    // negative there and be taken for control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return quoted + " holds a control character";
    if (c == '[' || c == ']') return quoted + " holds [ or ]";
  }
  // "12" is refused, while "12a" passes.
  if (std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return quoted + " is a number, which names a row by its place";
  // Letter case does not tell names apart: "rock" is refused when "Rock" is taken. When a preset
  // is edited, its own old name must not be in the list, or it would clash with itself.
  for (const std::string& other : taken) {
    if (platform::equalIgnoringAsciiCase(other, name)) return quoted + " is already taken";
  }
  return std::nullopt;
}

// kbit/s that a minute of the preset averages, for the lossy settings that fix no bit rate.
int averageKbitPerSecond(const UserPreset& preset) {
  // LAME's and libvorbis's own figures for stereo music.
  constexpr int kMp3VbrAverage[] = {245, 225, 190, 175, 165, 130, 115, 100, 85, 65};
  constexpr int kVorbisAverage[] = {45, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 500};
  // The level is the index, so level 2 gives 190. The clamp keeps an unchecked preset from reading
  // outside the table.
  if (preset.setting == SettingKind::VbrLevel)
    return kMp3VbrAverage[std::clamp(preset.value, 0, 9)];
  // Quality starts at -1, so the index is one higher than the value: -1 gives 45 and 5 gives 160.
  if (preset.setting == SettingKind::Quality)
    return kVorbisAverage[std::clamp(preset.value, -1, 10) + 1];
  if (preset.setting == SettingKind::None) return kAc3BitRate;
  return preset.value;
}

// A depth of 24 turns "pcm_s%dle" into "pcm_s24le". The two characters of the mark are replaced,
// and a name without a mark is returned unchanged.
std::string encoderName(const UserPreset& preset) {
  std::string pattern = traitsOf(preset.format).encoder;
  std::size_t mark = pattern.find("%d");
  if (mark == std::string::npos) return pattern;
  return pattern.replace(mark, 2, std::to_string(preset.value));
}

// The codec's name as the encoder reports what it wrote ("mp3" for libmp3lame).
std::string codecName(const UserPreset& preset) {
  // Only these three have an encoder named differently from the codec; for the rest, PCM with its
  // depth included, the encoder's name serves.
  switch (preset.format) {
    case UserFormat::Mp3:
      return "mp3";
    case UserFormat::Opus:
      return "opus";
    case UserFormat::Vorbis:
      return "vorbis";
    default:
      return encoderName(preset);
  }
}

}  // namespace

// AC-3 yields a list holding None, not an empty list.
std::vector<SettingKind> settingsOf(UserFormat format) {
  std::vector<SettingKind> settings;
  for (const SettingRange& range : kRanges) {
    if (range.format == format) settings.push_back(range.setting);
  }
  return settings;
}

std::string formatLabel(UserFormat format) {
  return traitsOf(format).label;
}

std::vector<int> offeredValues(UserFormat format, SettingKind setting) {
  const SettingRange* range = rangeOf(format, setting);
  // Without the test for None, the 0 to 0 range of AC-3 would offer a single meaningless 0.
  if (!range || setting == SettingKind::None) return {};
  if (format == UserFormat::Mp3 && setting == SettingKind::BitRate)
    return {std::begin(kMp3BitRates), std::end(kMp3BitRates)};
  if (setting == SettingKind::BitRate) {
    // The usual steps of a bit-rate list, within the codec's range.
    std::vector<int> offered;
    // Filtering by the range gives Opus 32 to 256 and AAC 96 to 320 from the same list.
    for (int rate : {32, 48, 64, 96, 112, 128, 160, 192, 224, 256, 320}) {
      if (rate >= range->lowest && rate <= range->highest) offered.push_back(rate);
    }
    return offered;
  }
  // The loop below would offer all nine values from 16 to 24, but just these two are accepted by
  // valueProblem.
  if (setting == SettingKind::BitDepth) return {16, 24};
  std::vector<int> offered;
  for (int value = range->lowest; value <= range->highest; ++value) offered.push_back(value);
  return offered;
}

int defaultValue(UserFormat format, SettingKind setting) {
  const SettingRange* range = rangeOf(format, setting);
  return range ? range->firstValue : 0;
}

std::optional<std::string> userPresetProblem(const UserPreset& preset,
                                             std::span<const std::string> taken) {
  // Returned without the prefix added at the end, because these messages already name the preset
  // or say that it has no name.
  if (auto problem = nameProblem(preset.name, taken)) return problem;
  const SettingRange* range = rangeOf(preset.format, preset.setting);
  std::optional<std::string> problem;
  if (!range) {
    problem = std::string(traitsOf(preset.format).label) + " has no " +
              settingNoun(preset.setting) + " to set";
  } else if (!(problem = valueProblem(preset, *range))) {
    // Runs only when the value is in order, so one problem is reported at a time, the value's
    // before the sample rate's.
    problem = sampleRateProblem(preset);
  }
  if (!problem) return std::nullopt;
  return "the preset \"" + preset.name + "\": " + *problem;
}

// An MP3 preset at 192 kbit/s that keeps the source's rate and channels gives "-map 0:a:0 -acodec
// libmp3lame -b:a 192k -id3v2_version 3 -f mp3". Each part brings its own leading blank, so parts
// can be left out without leaving gaps.
std::string userPresetOptions(const UserPreset& preset) {
  const FormatTraits& traits = traitsOf(preset.format);
  std::string options = traits.keeps == KeptMetadata::TagsAndCover ? "-map 0:a:0" : "-vn";
  // Opus states 48000 even when the preset names no rate, and whatever rate it names is not used.
  if (preset.format == UserFormat::Opus) {
    options += " -ar " + std::to_string(kOpusRate);
  } else if (preset.sampleRate) {
    options += " -ar " + std::to_string(*preset.sampleRate);
  }
  if (preset.channels != ChannelChoice::KeepSource)
    options += preset.channels == ChannelChoice::Mono ? " -ac 1" : " -ac 2";
  options += " -acodec " + encoderName(preset);
  const std::string value = std::to_string(preset.value);
  switch (preset.setting) {
    case SettingKind::None:
      options += " -b:a " + std::to_string(kAc3BitRate) + "k";
      break;
    case SettingKind::BitRate:
      options += " -b:a " + value + "k";
      break;
    case SettingKind::VbrLevel:
    case SettingKind::Quality:
      // Both settings share -q:a but run in opposite directions: for MP3 a lower level means
      // better sound, for Vorbis a higher quality does.
      options += " -q:a " + value;
      break;
    case SettingKind::Compression:
      options += " -compression_level " + value;
      break;
    case SettingKind::BitDepth:
      break;  // the encoder's name says it
  }
  if (preset.format == UserFormat::Opus) options += " -vbr on";
  return options + " " + traits.containerOptions;
}

FormatPreset userPresetRow(const UserPreset& preset) {
  const FormatTraits& traits = traitsOf(preset.format);
  // The raw strings keep the quotes around each %s, so paths with blanks stay whole once filled
  // in. The three marks stand for the program, the input and the output, in that order, and the
  // options must stay between the last two. encoderName has already replaced its %d by then.
  return {PresetKind::Audio,
          preset.name,
          R"("%s" -y -i "%s" )" + userPresetOptions(preset) + R"( "%s")",
          traits.extension,
          traits.keeps,
          codecName(preset),
          ""};
}

// PCM at 44100 Hz, stereo and 16 bits comes to 44100 * 2 * 16 / 8 * 60 = 10584000 bytes, and FLAC
// to six tenths of that, 6350400. A lossy preset at 192 kbit/s comes to 192 * 1000 / 8 * 60 =
// 1440000.
std::uint64_t expectedBytesPerMinute(const UserPreset& preset) {
  constexpr std::uint64_t kSecondsPerMinute = 60;
  constexpr std::uint64_t kAssumedRate = 44100;
  constexpr std::uint64_t kAssumedChannels = 2;
  const bool pcm = preset.setting == SettingKind::BitDepth;
  if (pcm || preset.format == UserFormat::Flac) {
    std::uint64_t rate =
        preset.sampleRate ? static_cast<std::uint64_t>(*preset.sampleRate) : kAssumedRate;
    // A preset that keeps the source's channels is counted as stereo, since the source is not
    // known here.
    std::uint64_t channels = preset.channels == ChannelChoice::Mono ? 1 : kAssumedChannels;
    // For FLAC the value is the compression level and not a depth, so 16 bits are assumed.
    std::uint64_t bits = pcm ? static_cast<std::uint64_t>(preset.value) : 16;
    std::uint64_t raw = rate * channels * bits / 8 * kSecondsPerMinute;
    // FLAC keeps about 60 % of CD audio; the level changes that by a few per cent only.
    return pcm ? raw : raw * 6 / 10;
  }
  // The cast comes before the multiplication, so the whole product is worked out in 64 bits.
  return static_cast<std::uint64_t>(averageKbitPerSecond(preset)) * 1000 / 8 * kSecondsPerMinute;
}

std::vector<FormatPreset> catalogueWithUserPresets(std::span<const FormatPreset> builtIn,
                                                   std::span<const UserPreset> userPresets) {
  // The user's rows go after the built-in ones, in the order given, so the built-in rows keep
  // their places.
  std::vector<FormatPreset> rows(builtIn.begin(), builtIn.end());
  for (const UserPreset& preset : userPresets) rows.push_back(userPresetRow(preset));
  return rows;
}

}  // namespace core
