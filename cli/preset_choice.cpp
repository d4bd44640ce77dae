#include "cli/preset_choice.h"

#include <algorithm>
#include <charconv>

#include "platform/ascii_case.h"

namespace cli {
namespace {

std::optional<int> wholeNumber(std::string_view text) {
  int number = 0;
  auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || problem != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return number;
}

std::optional<int> numberOfName(const core::PresetCatalogue& catalogue, std::string_view name) {
  for (int number = 1; number <= catalogue.presetCount; ++number) {
    if (platform::equalIgnoringAsciiCase(catalogue.preset(number).displayName, name)) return number;
  }
  return std::nullopt;
}

}  // namespace

PresetChoice choosePreset(const core::PresetCatalogue& catalogue, std::string_view spelling) {
  // Digits only: "-5" or "+5" would be no number a user means.
  bool digits = !spelling.empty() && std::all_of(spelling.begin(), spelling.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    std::optional<int> number = wholeNumber(spelling);
    if (number && *number >= 1 && *number <= catalogue.presetCount) return {number, ""};
    return {std::nullopt, "no preset has the number " + std::string(spelling) +
                              " (they run from 1 to " + std::to_string(catalogue.presetCount) +
                              ")"};
  }
  for (const PresetShortName& name : kPresetShortNames) {
    if (platform::equalIgnoringAsciiCase(name.shortName, spelling)) {
      if (auto number = numberOfName(catalogue, name.displayName)) return {number, ""};
    }
  }
  if (auto number = numberOfName(catalogue, spelling)) return {number, ""};
  return {std::nullopt, "unknown preset \"" + std::string(spelling) + "\""};
}

std::string_view shortNameOf(std::string_view displayName) {
  for (const PresetShortName& name : kPresetShortNames) {
    if (displayName == name.displayName) return name.shortName;
  }
  return {};
}

std::string presetListing(const core::PresetCatalogue& catalogue, bool all) {
  std::size_t numberWidth = std::to_string(catalogue.presetCount).size();
  std::size_t shortWidth = 0;
  for (const PresetShortName& name : kPresetShortNames)
    shortWidth = std::max(shortWidth, std::string_view(name.shortName).size());

  std::string listing;
  for (int number = 1; number <= catalogue.presetCount; ++number) {
    const core::FormatPreset& preset = catalogue.preset(number);
    if (!all && preset.kind != core::PresetKind::Audio) continue;
    std::string numberText = std::to_string(number);
    listing += std::string(numberWidth - numberText.size(), ' ') + numberText + "  ";
    std::string_view shortName = shortNameOf(preset.displayName);
    listing += std::string(shortName) + std::string(shortWidth - shortName.size(), ' ') + "  ";
    listing += preset.displayName + "\n";
  }
  return listing;
}

}  // namespace cli
