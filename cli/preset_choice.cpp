#include "cli/preset_choice.h"

#include <algorithm>
#include <charconv>
#include <optional>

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

// `preset`, or why it may not be taken.
PresetChoice allowedChoice(std::span<const core::FormatPreset> catalogue,
                           const core::FormatPreset& preset, PresetKinds kinds) {
  if (preset.kind == core::PresetKind::Video && kinds == PresetKinds::AudioOnly) {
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
    std::optional<int> number = wholeNumber(spelling);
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
  return {nullptr, "unknown preset \"" + std::string(spelling) + "\""};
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
