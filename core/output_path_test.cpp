#include "core/output_path.h"

#include <gtest/gtest.h>

#include <set>

namespace core {
namespace {

TEST(FreeOutputPath, TakesTheFirstFreeNumber) {
  struct Case {
    const char* input;
    std::set<std::string> taken;
    const char* expected;
  } cases[] = {
      {"/in/live.set.wav", {}, "/out/live.set.MP3"},
      {"/in/live.set.wav", {"/out/live.set.MP3"}, "/out/live.set-1.MP3"},
      {"/in/a.wav", {"/out/a.MP3", "/out/a-1.MP3"}, "/out/a-2.MP3"},
      {"/in/a.wav", {"/out/a.MP3", "/out/a-2.MP3"}, "/out/a-1.MP3"},
      {"/in/noext", {}, "/out/noext.MP3"},
      {"/in/.hidden", {}, "/out/.MP3"},
      {"/in/dir.v2/track", {}, "/out/track.MP3"},
      {"bare.wav", {}, "/out/bare.MP3"},
  };
  for (const Case& c : cases) {
    auto isTaken = [&](const std::string& path) { return c.taken.count(path) > 0; };
    EXPECT_EQ(freeOutputPath("/out/", c.input, ".MP3", isTaken), c.expected) << c.input;
  }
}

}  // namespace
}  // namespace core
