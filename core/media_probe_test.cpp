/*
 * Runs the probers of this build against real files made by ffmpeg and compares them with each
 * other and with what the encoder program prints. Expected durations are taken from an encoder run
 * rather than written by hand, so the in-process prober is held to the same rounding and the same
 * idea of "no duration". The remaining tests fix the duration texts, the wording of failures, the
 * refusal of paths that would block, and the time limit. Files live in a temporary folder that has
 * to outlast the probes using it.
 */
#include "core/media_probe.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/encoder_command.h"
#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "test_support.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using testing_support::commandOutput;
using testing_support::shellQuoted;
using testing_support::TemporaryFolder;

// Stands for a missing duration on both sides of a comparison, so that two absent durations
// compare equal and an absent one never matches a real text.
constexpr const char* kNoDuration = "Cannot spot";

// Makes `name` in `folder` with the real encoder from `inputs` (lavfi sources and options).
std::string encode(const TemporaryFolder& folder, const std::string& name,
                   const std::string& inputs) {
  std::string path = folder.file(name);
  // `inputs` is pasted in unquoted because it holds several arguments for the shell to split; the
  // path is quoted. With the log level at error and stderr joined to the output, any text at all
  // means that encoding failed.
  std::string errors = commandOutput("ffmpeg -nostdin -hide_banner -loglevel error -y " + inputs +
                                     " " + shellQuoted(path) + " 2>&1");
  // A failed encode is recorded without ending the test, and the path is returned either way; the
  // checks on that file then fail too.
  EXPECT_EQ(errors, "") << name;
  return path;
}

// The duration text the window showed when it asked `ffmpeg -i` and cut its "Duration:" line; a
// duration of "N/A" (cut to nothing, or to " N/A, start: 0") is no duration.
std::string durationTextByEncoderRun(const std::string& path) {
  std::optional<std::string> text = durationTextFromProbe(probeMediaInfo(encoderProgram(), path));
  // Folds the forms of an unknown duration into the one marker, as a prober reports them all as an
  // empty optional.
  if (!text || text->empty() || text->starts_with(" N/A")) return kNoDuration;
  return *text;
}

// A listening socket at `path`, closed with the object.
class SocketFile {
 public:
  // The socket is made first, then bound to the path; binding is what creates the entry in the
  // folder that the probers find.
  explicit SocketFile(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one character less than the field holds; the address was zeroed, so the path
    // stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    listen(fd_, 1);
  }
  // Closing frees the descriptor but leaves the entry in the folder.
  ~SocketFile() { close(fd_); }

 private:
  int fd_;
};

TEST(DurationText, RoundsToHundredthsLikeTheEncoderThenCutsThem) {
  struct Case {
    double seconds;
    const char* text;
  };
  // The pairs sit on the edges of the rule. 2.994999 and 2.995 fall on either side of the half
  // hundredth, 59.999 carries into the minutes, 3599.5 shows that half a second is not rounded up,
  // and 100 hours needs a third digit.
  for (const Case& c : {Case{0, " 00:00:00"}, Case{2.994999, " 00:00:02"}, Case{2.995, " 00:00:03"},
                        Case{59.999, " 00:01:00"}, Case{3599.5, " 00:59:59"},
                        Case{3725.43, " 01:02:05"}, Case{100 * 3600 + 1, " 100:00:01"}}) {
    EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
  }
}

TEST(ShownDurationSeconds, AreTheWholeSecondsTheDurationTextShows) {
  struct Case {
    double seconds;
    std::int64_t shown;
  };
  for (const Case& c :
       {Case{0, 0}, Case{59.6, 59}, Case{59.994999, 59}, Case{59.995, 60}, Case{3599.5, 3599},
        Case{3599.996, 3600}, Case{3725.43, 3725}, Case{100 * 3600 + 1, 360001}}) {
    // 59.995 gains half a hundredth and reaches 60, while 59.994999 stays at 59 and 59.6 is cut to
    // 59.
    EXPECT_EQ(shownDurationSeconds(c.seconds), c.shown) << c.seconds;
    // Reading the shown text back must give the same number, or a percentage counted from one
    // would not fit the other.
    EXPECT_EQ(durationSecondsFromText(durationText(c.seconds)), c.shown) << c.seconds;
  }
}

// Each prober of this build: the in-process one (where the build has it) and the encoder run.
std::vector<std::unique_ptr<MediaProber>> probers() {
  std::vector<std::unique_ptr<MediaProber>> all;
  // A null prober means that the build has no library; it is left out so that the loops below need
  // no check of their own.
  if (auto inProcess = makeLibavMediaProber()) all.push_back(std::move(inProcess));
  all.push_back(makeEncoderMediaProber(encoderProgram()));
  return all;
}

TEST(MediaProbe, SaysWhatTheEncoderRunSaysOfRealFiles) {
  TemporaryFolder f;
  const std::string sine = "-f lavfi -i sine=duration=";
  fs::copy_file(encode(f, "long.mp3", sine + "20"), f.file("truncated.mp3"));
  // Keeps the first 30000 bytes, a file that ends before its sound should. It must still count as
  // readable, with whatever duration the encoder run reports.
  fs::resize_file(f.file("truncated.mp3"), 30000);
  struct Case {
    std::string path;
    bool hasAudio;
    bool tagsOnStream;
    bool readable;
  };
  const std::vector<Case> cases{
      // 2.996 s shows as 3 s, rounded as the encoder rounds.
      {encode(f, "tone.wav", sine + "2.996"), true, false, true},
      {encode(f, "tagged.mp3", sine + "3 -metadata title=Song"), true, false, true},
      // Vorbis comments sit on the stream, not the file.
      {encode(f, "tagged.ogg", sine + "3 -metadata title=Song"), true, true, true},
      {encode(f, "tone.flac", sine + "61.5"), true, false, true},
      {encode(f, "video.mp4",
              "-f lavfi -i testsrc=duration=1:size=64x48:rate=10 " + sine + "1 -c:v mpeg4"),
       true, false, true},
      {encode(f, "cover.jpg", "-f lavfi -i testsrc=size=32x32 -frames:v 1"), false, false, true},
      {f.file("truncated.mp3"), true, false, true},
      {f.write("notes.txt", "just a few words\n"), false, false, false},
      {f.write("empty.wav", ""), false, false, false},
      {f.file("missing.wav"), false, false, false},
  };
#ifdef TARNVOX_HAVE_LIBAV
  // Without this check, a build whose library prober went missing would still pass, having tested
  // the encoder run alone.
  ASSERT_EQ(probers().size(), 2u) << "the build found the library, so the probe reads in-process";
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Asked once per file and then used for each prober. For unreadable files it is the marker, so
    // those probes must leave the duration empty.
    std::string expectedText = durationTextByEncoderRun(c.path);
    for (const auto& prober : probers()) {
      MediaProbe probe = prober->probe(c.path);
      EXPECT_EQ(probe.durationSeconds ? durationText(*probe.durationSeconds) : kNoDuration,
                expectedText);
      EXPECT_EQ(probe.hasAudio, c.hasAudio);
      EXPECT_EQ(probe.tagsOnStream, c.tagsOnStream);
      // The reason is printed on a mismatch, since a bare true or false would not say why a file
      // was refused.
      EXPECT_EQ(probe.readable(), c.readable) << probe.failureReason;
    }
  }
}

#ifdef TARNVOX_HAVE_LIBAV
TEST(MediaProbe, InProcessProbeReadsTheNamingTagsWhereverTheyLie) {
  TemporaryFolder f;
  const std::string tagged =
      "-f lavfi -i sine=duration=1 -metadata artist=Nina -metadata album_artist=Various "
      "-metadata album=Blue -metadata track=3/12 -metadata disc=2 -metadata title=Lilac "
      "-metadata date=1966 -metadata genre=Jazz -metadata comment=unused";
  // The comment tag written above is absent here: the maps are compared whole, so a tag that no
  // output name uses must be filtered out. Keys are lower case even where the file stores
  // capitals.
  const SourceTags expected = {
      {"artist", "Nina"}, {"album_artist", "Various"}, {"album", "Blue"}, {"track", "3/12"},
      {"disc", "2"},      {"title", "Lilac"},          {"date", "1966"},  {"genre", "Jazz"}};
  // ID3v2 and FLAC keep tags on the file; Ogg and Opus on their audio stream, in capitals.
  for (const char* name : {"tagged.mp3", "tagged.flac", "tagged.ogg", "tagged.opus"}) {
    SCOPED_TRACE(name);
    // Only the Opus file names its codec; for the others ffmpeg picks one from the file extension.
    const std::string codec = std::string(name).ends_with(".opus") ? " -c:a libopus" : "";
    MediaProbe probe = makeLibavMediaProber()->probe(encode(f, name, tagged + codec));
    EXPECT_EQ(probe.tags, expected);
  }
  // A file without naming tags must give an empty map, not entries with empty values.
  EXPECT_EQ(
      makeLibavMediaProber()->probe(encode(f, "bare.wav", "-f lavfi -i sine=duration=1")).tags,
      SourceTags{});
}
#endif

TEST(MediaProbe, FailureReasonsNameTheFileAsTheEncoderDoes) {
  TemporaryFolder folder;
  std::string notes = folder.write("notes.txt", "just a few words\n");
  std::string missing = folder.file("missing.wav");
  for (const auto& prober : probers()) {
    // The same words are expected from both probers, though one takes them from the library's
    // error code and the other from printed output; a user sees no difference between builds.
    EXPECT_EQ(prober->probe(notes).failureReason,
              notes + ": Invalid data found when processing input");
    EXPECT_EQ(prober->probe(missing).failureReason, missing + ": No such file or directory");
  }
}

TEST(MediaProbe, FilesThatWouldBlockAreNeverOpened) {
  // Opening a FIFO waits for a writer for ever, and a device may stream without end; a socket
  // cannot be opened at all. Each answers at once, with no duration.
  TemporaryFolder folder;
  // The owner may read this pipe, so it has to be refused for its kind and not for its
  // permissions.
  mkfifo(folder.file("pipe.wav").c_str(), 0600);
  SocketFile socketFile(folder.file("socket.wav"));
  // The folder is named like a sound file, so the refusal cannot rest on the extension.
  fs::create_directory(folder.file("folder.wav"));
  struct Case {
    std::string path;
    const char* reason;
  };
  std::vector<Case> blocking{{folder.file("pipe.wav"), "a named pipe, not a file"},
                             {"/dev/zero", "a device, not a file"},
                             {folder.file("socket.wav"), "a socket, not a file"},
                             {folder.file("folder.wav"), "Is a directory"}};
  std::string locked = folder.write("locked.wav", "x");
  // With no permission bits left this is still a regular file, so it passes the checks on kind and
  // is caught by the one on readability.
  fs::permissions(locked, fs::perms::none);
  // The superuser may read anything, so this case only shows for other users.
  if (geteuid() != 0) blocking.push_back({locked, "Permission denied"});
  for (const auto& prober : probers()) {
    for (const Case& c : blocking) {
      // Should a prober open the pipe after all, this call would hang instead of failing an
      // expectation.
      MediaProbe probe = prober->probe(c.path);
      EXPECT_EQ(probe.durationSeconds, std::nullopt) << c.path;
      EXPECT_FALSE(probe.hasAudio) << c.path;
      EXPECT_EQ(probe.failureReason, c.path + ": " + c.reason);
    }
  }
}

TEST(MediaProbe, InProcessProbeGivesUpAtItsTimeLimit) {
  // With a limit of zero the deadline has passed by the time the library first asks, so the
  // outcome does not depend on the machine's speed.
  auto prober = makeLibavMediaProber(std::chrono::milliseconds(0));
  if (!prober) GTEST_SKIP() << "built without the library";
  TemporaryFolder folder;
  std::string tone = folder.file("tone.wav");
  // The tone must really exist, otherwise the probe would fail for a missing file before the limit
  // came into play.
  ASSERT_TRUE(testing_support::generateTone(tone, 1));
  MediaProbe probe = prober->probe(tone);
  EXPECT_FALSE(probe.durationSeconds);
  // The limit is worded in seconds when it divides evenly by 1000 ms, and 0 does, hence "0 s" and
  // not "0 ms".
  EXPECT_EQ(probe.failureReason,
            tone + ": no answer within 0 s (a stalled drive or network share?)");
}

}  // namespace
}  // namespace core
