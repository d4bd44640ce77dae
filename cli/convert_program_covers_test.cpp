// The built tarnvox-convert carrying covers over, with the real ffmpeg, read back with ffprobe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "convert_program_fixture.h"
#include "program_run.h"
#include "test_support.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::ProgramRun;
using cli_testing::runProgram;
using testing_support::commandOutput;
using testing_support::shellQuoted;

using ConvertProgramCovers = cli_testing::ConvertProgramFixture;

// A small JPEG picture at `path`, made by ffmpeg; then `padding` bytes after its end, which
// readers pass over, to make it as large as a test needs.
bool makeJpeg(const std::string& path, std::uintmax_t padding = 0) {
  // ffmpeg does not make the folder it writes into, so the folder is made first.
  fs::create_directories(fs::path(path).parent_path());
  std::string made = commandOutput(
      "ffmpeg -v error -y -f lavfi -i color=c=red:s=24x16 -frames:v 1 "
      "-f image2 -c:v mjpeg " +
      shellQuoted(path) + " 2>&1");
  // At "-v error" ffmpeg prints nothing when it succeeds, and 2>&1 brings its errors into the
  // text, so text of any kind means failure. The check for the file catches a run that failed
  // without a word.
  if (!made.empty() || !fs::exists(path)) return false;
  // Appending keeps the picture whole in front of the zero bytes, so the file always ends up
  // larger than `padding` itself.
  if (padding > 0) std::ofstream(path, std::ios::app) << std::string(padding, '\0');
  return true;
}

// The value the tagged sources give `tag`.
std::string sourceTag(const std::string& tag) {
  // A tag the list does not hold gives an empty string instead of a failure, so callers must name
  // one that is there.
  for (const auto& [name, value] : testing_support::sourceTags()) {
    if (name == tag) return value;
  }
  return {};
}

// Returns `path`, so a source can be made and named in one expression. A failure is recorded with
// EXPECT_TRUE because gtest's ASSERT macros cannot be used in a function that returns a value.
std::string tagged(const std::string& path, testing_support::TaggedSourceKind kind) {
  fs::create_directories(fs::path(path).parent_path());
  EXPECT_TRUE(testing_support::generateTaggedSource(path, kind)) << path;
  return path;
}

// The codec tells which picture arrived: the source's own cover is PNG and the folder's art is
// JPEG, which ffprobe calls mjpeg.
TEST_F(ConvertProgramCovers, EachCoverFormatTakesTheSourcesCoverElseTheFolderArt) {
  // The source's own PNG cover wins over its folder's art; a source without one gets the art.
  const std::string covered =
      tagged(folder_.file("own/covered.mp3"), testing_support::TaggedSourceKind::Mp3WithCover);
  ASSERT_TRUE(makeJpeg(folder_.file("own/cover.jpg")));
  const std::string plain = tone("art/plain.wav");
  // Only this folder's art is meant to be used, so its mixed-case name has to be found as well.
  ASSERT_TRUE(makeJpeg(folder_.file("art/Folder.JPG")));
  struct Case {
    const char* preset;
    const char* extension;
  };
  for (const Case& c : {Case{"mp3", ".MP3"}, Case{"flac", ".FLAC"}, Case{"m4a", ".M4A"},
                        Case{"ogg", ".OGG"}, Case{"opus", ".OPUS"}}) {
    SCOPED_TRACE(c.preset);
    const std::string folder = out(c.preset);
    ProgramRun run = runProgram({"-p", c.preset, "-o", folder, covered, plain});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("cover left out"), std::string::npos) << run.out;
    testing_support::ProbedMedia own =
        testing_support::probeMedia(folder + "/covered" + c.extension);
    // Comparing the whole list also proves that the folder's art was not added beside the source's
    // own cover.
    EXPECT_EQ(own.coverCodecs, std::vector<std::string>{"png"});
    // Carrying the cover must not cost the file its text tags.
    EXPECT_EQ(own.tags["title"], sourceTag("title"));
    EXPECT_EQ(testing_support::probeMedia(folder + "/plain" + c.extension).coverCodecs,
              std::vector<std::string>{"mjpeg"});
  }

  // Without folder art, a file without a cover of its own stays without.
  for (const Case& c : {Case{"mp3", ".MP3"}, Case{"opus", ".OPUS"}}) {
    // A folder apart from the first loop's: there plain.MP3 already exists with a cover, and the
    // probe would read that one.
    const std::string folder = out(std::string("none-") + c.preset);
    // art/Folder.JPG still lies beside the source, so only --no-folder-art can keep it out.
    ProgramRun run = runProgram({"-p", c.preset, "--no-folder-art", "-o", folder, plain});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(testing_support::probeMedia(folder + "/plain" + c.extension).coverCodecs.empty())
        << c.preset;
  }
}

// Two conversions in a row, FLAC to Ogg and that Ogg to Opus. A cover picked up twice on the way
// would show as two entries in coverCodecs.
TEST_F(ConvertProgramCovers, AnOggSourcesCoverCarriesOnOnce) {
  const std::string covered =
      tagged(folder_.file("in/covered.flac"), testing_support::TaggedSourceKind::FlacWithCover);
  ProgramRun toOgg = runProgram({"-p", "ogg", "-o", out("ogg"), covered});
  ASSERT_EQ(toOgg.status, 0) << toOgg.out << toOgg.err;
  ProgramRun toOpus = runProgram({"-p", "opus", "-o", out("opus"), out("ogg/covered.OGG")});
  ASSERT_EQ(toOpus.status, 0) << toOpus.out << toOpus.err;
  testing_support::ProbedMedia media = testing_support::probeMedia(out("opus/covered.OPUS"));
  EXPECT_EQ(media.coverCodecs, std::vector<std::string>{"png"});
  EXPECT_EQ(media.tags["artist"], sourceTag("artist"));
}

TEST_F(ConvertProgramCovers, ACoverOverTheLimitIsLeftOutWithANoteOnTheFilesLine) {
  // Just over 16 MB, as the folder's art and as a source's own cover.
  constexpr std::uintmax_t kOverLimit = 16'000'001;
  ASSERT_TRUE(makeJpeg(folder_.file("art/cover.jpg"), kOverLimit));
  const std::string plain = tone("art/plain.wav");
  const std::string bigCover = folder_.file("big.jpg");
  ASSERT_TRUE(makeJpeg(bigCover, kOverLimit));
  const std::string covered = folder_.file("own/covered.mp3");
  fs::create_directories(folder_.file("own"));
  // "-c:v copy" stores the picture as it is; encoding it again would drop the padding and bring
  // the cover under the limit. No other picture lies in own/, so this file has only its own cover
  // to lose.
  ASSERT_EQ(
      commandOutput("ffmpeg -v error -y -i " + shellQuoted(plain) + " -i " + shellQuoted(bigCover) +
                    " -map 0:a -map 1:v -c:v copy -disposition:v attached_pic "
                    "-id3v2_version 3 " +
                    shellQuoted(covered) + " 2>&1"),
      "");
  for (const char* preset : {"flac", "opus"}) {
    SCOPED_TRACE(preset);
    const std::string folder = out(preset);
    ProgramRun run = runProgram({"-p", preset, "-j", "1", "-o", folder, plain, covered});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::vector<std::string> lines = testing_support::linesOf(run.out);
    // The heading, one line for each of the two files, and the totals.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (int file : {1, 2}) {
      EXPECT_TRUE(lines[file].ends_with("); cover left out: larger than 16 MB")) << lines[file];
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
      EXPECT_TRUE(testing_support::probeMedia(entry.path().string()).coverCodecs.empty())
          << entry.path();
    }
  }
}

}  // namespace
}  // namespace cli
