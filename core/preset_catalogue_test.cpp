#include "core/preset_catalogue.h"

#include <gtest/gtest.h>

#include <regex>

namespace core {
namespace {

TEST(PresetCatalogue, HoldsNineAudioAndThirtyNineVideoPresetsInTableOrder) {
  const PresetCatalogue& catalogue = presetCatalogue();
  ASSERT_EQ(catalogue.presetCount, 48);
  for (int number = 1; number <= 48; ++number) {
    const FormatPreset& preset = catalogue.preset(number);
    EXPECT_EQ(preset.kind, number <= 9 ? PresetKind::Audio : PresetKind::Video) << number;
    // Three placeholders, each already quoted.
    EXPECT_EQ(std::regex_search(preset.commandTemplate, std::regex(R"(^"%s" -y -i "%s" .* "%s"$)")),
              true)
        << preset.commandTemplate;
  }
  EXPECT_EQ(catalogue.preset(1).extension, ".MP3");
  EXPECT_EQ(catalogue.preset(4).displayName, "AMR High Quality");
  EXPECT_EQ(catalogue.preset(8).extension, ".AC3");
  EXPECT_EQ(catalogue.preset(44).extension, ".3GP");
}

TEST(PresetCatalogue, AudioBitRatesAreKilobits) {
  const PresetCatalogue& catalogue = presetCatalogue();
  EXPECT_NE(catalogue.preset(1).commandTemplate.find("-ab 128k "), std::string::npos);
  EXPECT_NE(catalogue.preset(2).commandTemplate.find("-ab 160k "), std::string::npos);
  EXPECT_NE(catalogue.preset(8).commandTemplate.find("-acodec ac3 -ab 256k -f ac3"),
            std::string::npos);
  for (int number = 1; number <= 9; ++number) {
    const std::string& command = catalogue.preset(number).commandTemplate;
    EXPECT_EQ(command.find("14400"), std::string::npos) << command;
    EXPECT_FALSE(std::regex_search(command, std::regex(R"(-ab \d+ )"))) << command;
  }
  // Video rows are kept as they were.
  EXPECT_NE(catalogue.preset(10).commandTemplate.find("-ab 96000 "), std::string::npos);
}

TEST(FindPresetNumber, MatchesWholeNameExactly) {
  const PresetCatalogue& catalogue = presetCatalogue();
  EXPECT_EQ(findPresetNumber(catalogue, "MP3 CD Quality(128 Kbps)"), 1);
  EXPECT_EQ(findPresetNumber(catalogue, "OGG High Quality(128 Kbps)"), 9);
  EXPECT_EQ(findPresetNumber(catalogue, "Creative ZEN (MP4 H.264; 30 fps; 480x272; AAC)"), 48);
  EXPECT_EQ(findPresetNumber(catalogue, "mp3 cd quality(128 kbps)"), std::nullopt);
  EXPECT_EQ(findPresetNumber(catalogue, "MP3 CD Quality"), std::nullopt);
  EXPECT_EQ(findPresetNumber(catalogue, ""), std::nullopt);
  EXPECT_EQ(findPresetByName(catalogue, "MP3 CD Quality"), 0);
}

}  // namespace
}  // namespace core
