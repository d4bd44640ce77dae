/*
 * Checks the sorted names against the presets of the program's own catalogue, so a preset added or
 * renamed there can need a change here. The search for a remembered item is tested on a small list
 * of its own.
 */
#include "ui/mainwindow/format_list.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace ui {

namespace {

std::vector<std::string> namesOf(core::PresetKind kind) {
  return formatListNames(core::presetCatalogue(), kind);
}

TEST(FormatListNames, AudioNamesInAlphabeticalOrderIgnoringCase) {
  EXPECT_EQ(namesOf(core::PresetKind::Audio),
            (std::vector<std::string>{
                "AC3 High Quality(1400 Kbps)", "AIFF High Quality(1400 Kbps)", "AMR High Quality",
                "AU High Quality(1400 Kbps)", "FLAC Lossless", "M4A AAC High Quality(192 Kbps)",
                "MP3 CD Quality(128 Kbps)", "MP3 High Quality(160 Kbps)",
                "MPEG High Quality(160 Kbps)", "OGG High Quality(128 Kbps)",
                "Opus High Quality(128 Kbps)", "WAV High Quality(1400 Kbps)"}));
}

TEST(FormatListNames, VideoNamesFoldLetterCase) {
  const std::vector<std::string> video = namesOf(core::PresetKind::Video);
  // front() and back() below are undefined on an empty vector, so a wrong size ends the test here.
  ASSERT_EQ(video.size(), 39u);
  EXPECT_EQ(video.front(), "3GP Video(29.97 fps; 352x288; AAC)");
  // In plain byte order the "iPod" names would come after "Zune", as 'i' is 105 and 'Z' is 90;
  // with case folded, 'i' comes before 'z'.
  EXPECT_EQ(video.back(), "Zune WMV(WMV2; 25 fps; 320x240; wma)");
  auto position = [&video](const std::string& name) {
    return std::find(video.begin(), video.end(), name) - video.begin();
  };
  EXPECT_LT(position("Creative ZEN (MP4 H.264; 30 fps; 480x272; AAC)"),
            position("iPhone Video(MP4 H.264; 29.97 fps; 480x320; AAC)"));
  EXPECT_LT(position("iPhone Video(MP4 MPEG4; 30 fps; 480x320; AAC)"),
            position("iPod H.264 Video(29.97 fps; 320x240; AAC)"));
}

TEST(FindRememberedItem, SearchesFromTheSecondItemAndWrapsToTheFirst) {
  const std::vector<std::string> items{"Alpha one", "Beta", "alpha two", "Gamma"};
  struct Case {
    std::string remembered;
    int found;
  };
  // "alpha" finds 2 and not 0 because the search starts at index 1; "Alpha one" does not match
  // "alpha two" and so wraps round to 0.
  for (const Case& c :
       {Case{"Beta", 1}, Case{"beta", 1}, Case{"GAMMA", 3}, Case{"alpha", 2}, Case{"Alpha one", 0},
        Case{"Gam", 3}, Case{"Delta", -1}, Case{"", -1}, Case{"Beta and more", -1}}) {
    EXPECT_EQ(findRememberedItem(items, c.remembered), c.found) << c.remembered;
  }
  EXPECT_EQ(findRememberedItem({}, "Beta"), -1);
}

}  // namespace

}  // namespace ui
