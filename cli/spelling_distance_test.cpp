#include "cli/spelling_distance.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(SpellingDistance, CountsEachSlipOnceWhateverTheLetterCase) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t distance;
  };
  const Case cases[] = {
      {"mp3", "mp3", 0},        {"MP3", "mp3", 0},  // letter case is no slip
      {"mp4", "mp3", 1},        {"og", "ogg", 1},  {"oggg", "ogg", 1},
      {"Flca", "flac", 1},  // neighbours swapped: one slip, not two
      {"mp4", "m4a", 2},        {"", "wav", 3},    {"wav", "", 3},
      {"mp3160", "mp3-160", 1}, {"ünï", "uni", 4},  // other characters by their bytes
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.a) + " | " + each.b);
    EXPECT_EQ(spellingDistance(each.a, each.b), each.distance);
    EXPECT_EQ(spellingDistance(each.b, each.a), each.distance);
  }
}

}  // namespace
}  // namespace cli
