#include "core/encoder_command.h"

#include <gtest/gtest.h>

namespace core {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandArguments, SplitsTemplateAndKeepsEachValueWhole) {
  const char* mp3 = R"("%s" -y -i "%s" -vn -ar 44100 -ac 2 -ab 128k -f mp3 "%s")";
  EXPECT_EQ(commandArguments(mp3, {"ffmpeg", "/in/a.wav", "/out/a.MP3"}),
            (Arguments{"ffmpeg", "-y", "-i", "/in/a.wav", "-vn", "-ar", "44100", "-ac", "2", "-ab",
                       "128k", "-f", "mp3", "/out/a.MP3"}));

  // Names that a command line built as text would split or read as options.
  for (std::string path : {std::string(R"(/in/a" -f null "b.wav)"), std::string("-x.wav"),
                           std::string("/in/my song.wav"), std::string("/in/歌曲 ü.wav"),
                           std::string("/in/%s.wav"), std::string("")}) {
    Arguments arguments = commandArguments(mp3, {"ffmpeg", path, "/out/x.MP3"});
    ASSERT_EQ(arguments.size(), 14u) << path;
    EXPECT_EQ(arguments[3], path);
    EXPECT_EQ(arguments[13], "/out/x.MP3") << path;
  }
}

TEST(CommandArguments, ProbeIsProgramDashIAndPath) {
  EXPECT_EQ(probeArguments("ffmpeg", "/in/a b.wav"), (Arguments{"ffmpeg", "-i", "/in/a b.wav"}));
  // Relative names that ffmpeg would read as a protocol or a standard stream.
  EXPECT_EQ(probeArguments("ffmpeg", "http:x.wav")[2], "./http:x.wav");
  EXPECT_EQ(probeArguments("ffmpeg", "-")[2], "./-");
}

}  // namespace
}  // namespace core
