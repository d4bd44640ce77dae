#include "cli/preset_choice.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "cli/spelling_distance.h"
#include "core/text.h"
#include "platform/ascii_case.h"

namespace cli {
namespace {

// The first row whose name of that kind (short or full) is `name`, letter case aside.
const core::FormatPreset* rowNamed(std::span<const core::FormatPreset> catalogue,
                                   std::string_view name,
                                   const std::string core::FormatPreset::*field) {
  for (const core::FormatPreset& preset : catalogue) {
    if (!(preset.*field).empty() && platform::equalIgnoringAsciiCase(preset.*field, name))
      return &preset;
  }
  return nullptr;
}

// A name allows one slip, a longer one about one in three characters; more than that and the
// spelling is more likely another word than that name mistyped.
constexpr std::size_t kCharactersPerSlip = 3;
// A full name cut short ("MP3 CD Quality") counts as one slip once it says this much.
constexpr std::size_t kShortestCutName = 3;
constexpr std::size_t kMostSuggestions = 3;

// How many slips away `spelling` is from `name`; none when it is too far to be a slip of it.
std::optional<std::size_t> slipsFrom(std::string_view spelling, std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (spelling.size() >= kShortestCutName && platform::startsWithIgnoringAsciiCase(name, spelling))
    return 1;
  const std::size_t distance = spellingDistance(spelling, name);
  const std::size_t allowed =
      std::max<std::size_t>(1, std::max(spelling.size(), name.size()) / kCharactersPerSlip);
  if (distance <= allowed) return distance;
  return std::nullopt;
}

bool mayBeTaken(const core::FormatPreset& preset, PresetKinds kinds) {
  return preset.kind == core::PresetKind::Audio || kinds == PresetKinds::AudioAndVideo;
}

// The presets `spelling` may have been meant for, nearest first and in catalogue order among
// equals, each as the user would type it: its short name, or its full name in quotes. The full
// names share most of their words, so a near one brings far ones along: those more than twice as
// far as the nearest are left out.
std::vector<std::string> nearestPresets(std::span<const core::FormatPreset> catalogue,
                                        std::string_view spelling, PresetKinds kinds) {
  struct Near {
    std::size_t slips;
    const core::FormatPreset* preset;
  };
  std::vector<Near> near;
  for (const core::FormatPreset& preset : catalogue) {
    if (!mayBeTaken(preset, kinds)) continue;
    std::optional<std::size_t> slips;
    for (const std::string* name : {&preset.shortName, &preset.displayName}) {
      std::optional<std::size_t> from = slipsFrom(spelling, *name);
      if (from && (!slips || *from < *slips)) slips = from;
    }
    if (slips) near.push_back({*slips, &preset});
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const Near& a, const Near& b) { return a.slips < b.slips; });
  std::vector<std::string> names;
  for (const Near& each : near) {
    if (names.size() == kMostSuggestions || each.slips > 2 * near.front().slips) break;
    const core::FormatPreset& preset = *each.preset;
    names.push_back(preset.shortName.empty() ? "\"" + preset.displayName + "\"" : preset.shortName);
  }
  return names;
}

// "a", "a or b", "a, b or c".
std::string eitherOf(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (index > 0) text += index + 1 == names.size() ? " or " : ", ";
    text += names[index];
  }
  return text;
}

// `preset`, or why it may not be taken.
PresetChoice allowedChoice(std::span<const core::FormatPreset> catalogue,
                           const core::FormatPreset& preset, PresetKinds kinds) {
  if (!mayBeTaken(preset, kinds)) {
    const std::size_t number = static_cast<std::size_t>(&preset - catalogue.data()) + 1;
    return {nullptr, "preset " + std::to_string(number) + ", \"" + preset.displayName +
                         "\", is a video preset; add --all to convert with it"};
  }
  return {&preset, ""};
}

}  // namespace

PresetChoice choosePreset(std::span<const core::FormatPreset> catalogue, std::string_view spelling,
                          PresetKinds kinds) {
  // Digits only: "-5" or "+5" would be no number a user means.
  bool digits = !spelling.empty() && std::all_of(spelling.begin(), spelling.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    std::optional<int> number = core::wholeNumber(spelling);
    if (number && *number >= 1 && static_cast<std::size_t>(*number) <= catalogue.size())
      return allowedChoice(catalogue, catalogue[static_cast<std::size_t>(*number - 1)], kinds);
    return {nullptr, "no preset has the number " + std::string(spelling) + " (they run from 1 to " +
                         std::to_string(catalogue.size()) + ")"};
  }
  if (const core::FormatPreset* preset =
          rowNamed(catalogue, spelling, &core::FormatPreset::shortName))
    return allowedChoice(catalogue, *preset, kinds);
  if (const core::FormatPreset* preset =
          rowNamed(catalogue, spelling, &core::FormatPreset::displayName))
    return allowedChoice(catalogue, *preset, kinds);
  std::string error = "unknown preset \"" + std::string(spelling) + "\"";
  if (std::vector<std::string> nearest = nearestPresets(catalogue, spelling, kinds);
      !nearest.empty()) {
    error += "; did you mean " + eitherOf(nearest) + "?";
  }
  return {nullptr, error};
}

std::string presetListing(std::span<const core::FormatPreset> catalogue, bool all) {
  std::size_t numberWidth = std::to_string(catalogue.size()).size();
  std::size_t shortWidth = 0;
  for (const core::FormatPreset& preset : catalogue)
    shortWidth = std::max(shortWidth, preset.shortName.size());

  std::string listing;
  for (std::size_t index = 0; index < catalogue.size(); ++index) {
    const core::FormatPreset& preset = catalogue[index];
    if (!all && preset.kind != core::PresetKind::Audio) continue;
    std::string numberText = std::to_string(index + 1);
    listing += std::string(numberWidth - numberText.size(), ' ') + numberText + "  ";
    listing += preset.shortName + std::string(shortWidth - preset.shortName.size(), ' ') + "  ";
    listing += preset.displayName + "\n";
  }
  return listing;
}

}  // namespace cli
