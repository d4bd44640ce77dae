#include "core/file_conversion.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/encoder_capabilities.h"
#include "core/encoder_command.h"
#include "platform/paths.h"
#include "test_support.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using testing_support::fileContent;
using testing_support::fileNamesIn;
using testing_support::TemporaryFolder;

const FormatPreset& mp3Preset() {
  return *findPreset(presetCatalogue(), "MP3 CD Quality(128 Kbps)");
}

struct RunCase {
  const char* name;
  const char* behaviour;  // for the stand-in encoder
  bool stop;
  FileConversionEnd end;
  const char* reason;
};

class FileConversionTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(FileConversionTest, EndsAsTheEncoderDoesAndKeepsOnlyAFinishedOutput) {
  const RunCase& run = GetParam();
  TemporaryFolder folder;
  std::string input = folder.write("in.fake", run.behaviour);
  std::string out = platform::withTrailingSeparator(folder.file("out"));
  fs::create_directory(out);
  OutputReservations reservations;
  std::uint32_t processId = 0;
  std::string seen, chosenOutput, chosenPartial;
  bool partialWrittenBeforeTheName = false;
  FileConversionResult result =
      convertFile(testing_support::fakeEncoder(), mp3Preset(), input, {reservations, out, ""},
                  {.outputChosen =
                       [&](const std::string& output, const std::string& partial) {
                         chosenOutput = output;
                         chosenPartial = partial;
                       },
                   .started = [&](std::uint32_t id) { processId = id; },
                   .output =
                       [&](std::string_view chunk) {
                         seen.append(chunk);
                         // While the encoder writes, its bytes go to the partial file, and
                         // nothing stands under the name.
                         if (fs::file_size(chosenPartial) > 0 && !fs::exists(chosenOutput))
                           partialWrittenBeforeTheName = true;
                       },
                   .stopRequested = [&] { return run.stop; }});

  EXPECT_EQ(result.end, run.end);
  EXPECT_EQ(result.failureReason, run.reason);
  EXPECT_NE(processId, 0u);
  // A run stopped at once may end before the encoder has printed anything.
  if (!run.stop) {
    EXPECT_NE(seen.find("Duration:"), std::string::npos);
  }
  EXPECT_EQ(result.outputPath, out + "in.MP3");
  EXPECT_EQ(chosenOutput, result.outputPath);
  EXPECT_EQ(chosenPartial, partialPathFor(result.outputPath));
  EXPECT_TRUE(fs::path(chosenPartial).filename().string().starts_with("."));
  bool converted = run.end == FileConversionEnd::Converted;
  if (converted) {
    EXPECT_TRUE(partialWrittenBeforeTheName);
    EXPECT_EQ(fileNamesIn(out), std::set<std::string>{"in.MP3"});
    EXPECT_EQ(fileContent(result.outputPath), std::string(3000, 'x'));
    EXPECT_EQ(result.outputSize, 3000u);
  } else {
    EXPECT_TRUE(fs::is_empty(out)) << *fileNamesIn(out).begin();
    EXPECT_EQ(result.outputSize, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FileConversionTest,
    ::testing::Values(
        RunCase{"Converted", "duration=2\nsteps=3\ninterval_ms=5\n", false,
                FileConversionEnd::Converted, ""},
        RunCase{"EncoderReason",
                "duration=2\nexit=1\nreason=Default encoder for format amr (codec amr_nb) is "
                "probably disabled\n",
                false, FileConversionEnd::Failed,
                "Default encoder for format amr (codec amr_nb) is probably disabled"},
        // ffmpeg reports a full disk with OGG and still ends with status 0.
        RunCase{"WriteErrorWithStatus0",
                "duration=2\nsteps=3\ninterval_ms=5\nsay=Error writing trailer of out.OGG: No "
                "space left on device\n",
                false, FileConversionEnd::Failed,
                "cannot write the output: No space left on device"},
        RunCase{"KilledEncoder", "duration=2\nsteps=2\ninterval_ms=5\nsignal=9\n", false,
                FileConversionEnd::Failed, "the encoder was ended by signal 9"},
        RunCase{"NothingWritten", "duration=2\nsteps=0\n", false, FileConversionEnd::Failed,
                "the encoder wrote no output"},
        // A stop that came before the encoder's id was known still ends it.
        RunCase{"Stopped", "duration=2\nsteps=1\nhang=1\n", true, FileConversionEnd::Stopped, ""}),
    [](const auto& info) { return info.param.name; });

TEST(FileConversion, AnOutputFolderRemovedDuringTheConversionIsNamed) {
  TemporaryFolder folder;
  std::string input = folder.write("in.fake", "duration=2\nsteps=3\ninterval_ms=5\n");
  std::string out = platform::withTrailingSeparator(folder.file("out"));
  fs::create_directory(out);
  OutputReservations reservations;
  FileConversionHooks hooks;
  // Once the encoder writes its output (a progress line follows its bytes), the folder goes.
  hooks.output = [&](std::string_view chunk) {
    if (chunk.find("time=") != std::string_view::npos) fs::remove_all(out);
  };
  FileConversionResult result = convertFile(testing_support::fakeEncoder(), mp3Preset(), input,
                                            {reservations, out, ""}, hooks);
  EXPECT_EQ(result.end, FileConversionEnd::Failed);
  EXPECT_EQ(result.failureReason,
            "the output folder " + out + " was removed during the conversion");
}

TEST(FileConversion, FailuresBeforeTheEncoderStartsSayWhy) {
  TemporaryFolder folder;
  std::string fifo = folder.file("stream.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string program;
    std::string input;
    std::string outputFolder;
    std::string reason;
  } cases[] = {
      {"/nonexistent/ffmpeg", folder.write("in.fake", "duration=2\n"), folder.pathWithSeparator(),
       std::string(kEncoderNotFound)},
      {"tarnvox-no-such-ffmpeg", folder.file("in.fake"), folder.pathWithSeparator(),
       std::string(kEncoderNotFound)},
      // Opening a FIFO would wait for a writer for good.
      {testing_support::fakeEncoder(), fifo, folder.pathWithSeparator(),
       std::string(kNotRegularFile)},
      {testing_support::fakeEncoder(), folder.path(), folder.pathWithSeparator(),
       std::string(kNotRegularFile)},
      {testing_support::fakeEncoder(), folder.file("in.fake"), folder.file("gone/"),
       "cannot create a file in " + folder.file("gone/") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    OutputReservations reservations;
    std::uint32_t processId = 1;
    FileConversionHooks hooks;
    hooks.started = [&](std::uint32_t id) { processId = id; };
    FileConversionResult result =
        convertFile(c.program, mp3Preset(), c.input, {reservations, c.outputFolder, ""}, hooks);
    EXPECT_EQ(result.end, FileConversionEnd::Failed) << c.input;
    EXPECT_EQ(result.failureReason, c.reason) << c.input;
    EXPECT_TRUE(processId == 0 || processId == 1) << c.input;
  }
  EXPECT_EQ(fileNamesIn(folder.path()), (std::set<std::string>{"in.fake", "stream.wav"}));
}

// Another program puts its own file under the reserved name while the encoder runs: whatever the
// run's end, that file is left as it is, and a finished output takes the next free name.
TEST(FileConversion, RemovesOrReplacesOnlyTheFileItMadeItself) {
  struct Case {
    const char* behaviour;
    FileConversionEnd end;
    std::set<std::string> files;
  };
  for (const Case& c : {Case{"duration=2\nsteps=2\ninterval_ms=5\nexit=1\nreason=broken\n",
                             FileConversionEnd::Failed,
                             {"in.MP3", "in.fake"}},
                        Case{"duration=2\nsteps=2\ninterval_ms=5\n",
                             FileConversionEnd::Converted,
                             {"in.MP3", "in-1.MP3", "in.fake"}}}) {
    TemporaryFolder folder;
    std::string input = folder.write("in.fake", c.behaviour);
    std::string out = folder.pathWithSeparator();
    OutputReservations reservations;
    std::vector<std::string> chosen;
    FileConversionHooks hooks;
    hooks.outputChosen = [&](const std::string& path, const std::string&) {
      if (chosen.empty()) std::ofstream(path) << "theirs";
      chosen.push_back(path);
    };
    FileConversionResult result = convertFile(testing_support::fakeEncoder(), mp3Preset(), input,
                                              {reservations, out, ""}, hooks);
    EXPECT_EQ(result.end, c.end) << c.behaviour;
    EXPECT_EQ(fileContent(out + "in.MP3"), "theirs") << c.behaviour;
    EXPECT_EQ(fileNamesIn(folder.path()), c.files) << c.behaviour;
    if (c.end == FileConversionEnd::Converted) {
      // The row learns where its output went.
      EXPECT_EQ(result.outputPath, out + "in-1.MP3");
      EXPECT_EQ(chosen, (std::vector<std::string>{out + "in.MP3", out + "in-1.MP3"}));
    }
  }
}

TEST(FileConversion, NamesTakenOnDiskAreNeverHandedOut) {
  TemporaryFolder folder;
  std::string input = folder.write("in.fake", "duration=2\nsteps=1\ninterval_ms=1\n");
  std::string out = folder.pathWithSeparator();
  OutputReservations reservations;
  // Chosen while free, then taken by another program before the run reserved it.
  std::string chosen = reservations.chooseName(out, input, ".MP3").path;
  folder.write("in.MP3", "another program's");
  FileConversionResult result = convertFile(testing_support::fakeEncoder(), mp3Preset(), input,
                                            {reservations, out, chosen}, {});
  EXPECT_EQ(result.end, FileConversionEnd::Converted);
  EXPECT_EQ(result.outputPath, out + "in-1.MP3");
  EXPECT_EQ(fileContent(out + "in.MP3"), "another program's");
}

// The file to overwrite keeps its content until the conversion has succeeded; a missing folder
// below the output folder is made (a missing output folder is not: see the failures above).
TEST(FileConversion, OverwriteReplacesTheExistingFileOnlyOnSuccess) {
  TemporaryFolder folder;
  std::string out = folder.path() + "/out/Album/";
  auto convert = [&](const std::string& behaviour) {
    std::string input = folder.write("in.fake", behaviour);
    OutputReservations reservations(ExistingOutputPolicy::Overwrite);
    std::string chosen = reservations.chooseName(out, input, ".MP3").path;
    EXPECT_EQ(chosen, out + "in.MP3");
    return convertFile(testing_support::fakeEncoder(), mp3Preset(), input,
                       {reservations, out, chosen, folder.pathWithSeparator()}, {});
  };
  const std::string good = "duration=2\nsteps=1\ninterval_ms=1\n";
  FileConversionResult first = convert(good);
  ASSERT_EQ(first.end, FileConversionEnd::Converted) << first.failureReason;

  folder.write("out/Album/in.MP3", "old");
  EXPECT_EQ(convert("duration=2\nsteps=2\nexit=1\nreason=Error while decoding stream #0:0\n").end,
            FileConversionEnd::Failed);
  EXPECT_EQ(fileContent(out + "in.MP3"), "old");

  FileConversionResult replaced = convert(good);
  EXPECT_EQ(replaced.end, FileConversionEnd::Converted) << replaced.failureReason;
  EXPECT_EQ(replaced.outputPath, out + "in.MP3");
  EXPECT_NE(fileContent(out + "in.MP3"), "old");
  EXPECT_EQ(fileNamesIn(out), std::set<std::string>{"in.MP3"});
}

std::vector<const FormatPreset*> audioPresets() {
  std::vector<const FormatPreset*> presets;
  for (const FormatPreset& preset : presetCatalogue()) {
    if (preset.kind == PresetKind::Audio) presets.push_back(&preset);
  }
  return presets;
}

// The encoder picks each format from the preset or from the partial file's name, which keeps the
// output's extension last. AMR too: where the encoder program lacks its encoder, the frames are
// encoded here into the partial file.
TEST(FileConversion, EveryAudioPresetWritesThroughItsPartialFile) {
  TemporaryFolder folder;
  std::string tone = folder.file("in/tone.wav");
  fs::create_directory(folder.file("in"));
  ASSERT_TRUE(testing_support::generateTone(tone, 1.0));
  int number = 0;
  for (const FormatPreset* preset : audioPresets()) {
    std::string out =
        platform::withTrailingSeparator(folder.file("out" + std::to_string(++number)));
    fs::create_directory(out);
    OutputReservations reservations;
    FileConversionResult result =
        convertFile(encoderProgram(), *preset, tone, {reservations, out, ""}, {});
    EXPECT_EQ(result.end, FileConversionEnd::Converted)
        << preset->displayName << ": " << result.failureReason;
    EXPECT_EQ(fileNamesIn(out), std::set<std::string>{"tone" + preset->extension})
        << preset->displayName;
  }
}

// An Ogg or Opus cover is made in scratch files of the system's temporary folder while the encoder
// runs; they never reach the output folder and are gone however the run ends.
TEST(FileConversion, CoverScratchFilesAreGoneHoweverTheRunEnds) {
  TemporaryFolder folder;
  const std::string scratch = folder.file("scratch");
  fs::create_directory(scratch);
  testing_support::ScopedEnvironmentVariable temporaryFolder("TMPDIR", scratch);
  fs::create_directory(folder.file("in"));
  const std::string covered = folder.file("in/covered.flac");
  // Long enough that a stop sent while it converts finds it still converting: the stop waits
  // 50 ms for the encoder to end by itself.
  ASSERT_TRUE(testing_support::generateTaggedSource(
      covered, testing_support::TaggedSourceKind::FlacWithCover, 30));
  ASSERT_EQ(testing_support::commandOutput(
                "ffmpeg -v error -f lavfi -i color=c=red:s=8x8 "
                "-frames:v 1 -f image2 -c:v mjpeg " +
                testing_support::shellQuoted(folder.file("in/cover.jpg")) + " 2>&1"),
            "");
  const std::string tone = folder.file("in/tone.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 1.0));
  const std::string notMedia = folder.write("in/notes.txt", "just words\n");
  const FormatPreset& opus = *findPreset(presetCatalogue(), "Opus High Quality(128 Kbps)");
  struct Case {
    const char* when;
    std::string input;
    int stopAtQuestion;  // 0: never; the source's cover is copied out before the conversion
    FileConversionEnd end;
  };
  for (const Case& c : {Case{"the source's cover", covered, 0, FileConversionEnd::Converted},
                        Case{"the folder's art", tone, 0, FileConversionEnd::Converted},
                        Case{"stopped copying the cover", covered, 1, FileConversionEnd::Stopped},
                        Case{"stopped converting", covered, 3, FileConversionEnd::Stopped},
                        Case{"an unreadable input", notMedia, 0, FileConversionEnd::Failed}}) {
    const std::string out = platform::withTrailingSeparator(folder.file(c.when));
    fs::create_directory(out);
    OutputReservations reservations;
    int asked = 0;
    std::size_t scratchWhileRunning = 0;
    FileConversionResult result = convertFile(
        encoderProgram(), opus, c.input, {reservations, out, ""},
        {.outputChosen = {},
         .started = [&](std::uint32_t) { scratchWhileRunning = fileNamesIn(scratch).size(); },
         .output = {},
         .stopRequested = [&] { return c.stopAtQuestion > 0 && ++asked >= c.stopAtQuestion; }},
        {.embedFolderArt = true});
    EXPECT_EQ(result.end, c.end) << c.when << ": " << result.failureReason;
    EXPECT_EQ(result.note, "") << c.when;
    if (c.stopAtQuestion == 0) {
      EXPECT_GE(scratchWhileRunning, 1u) << c.when;
    }
    EXPECT_EQ(fileNamesIn(scratch), std::set<std::string>{}) << c.when;
    std::set<std::string> expected;
    if (c.end == FileConversionEnd::Converted) {
      expected.insert(platform::fileNameOf(result.outputPath));
      EXPECT_EQ(testing_support::probeMedia(result.outputPath).coverCodecs.size(), 1u) << c.when;
    }
    EXPECT_EQ(fileNamesIn(out), expected) << c.when;
  }
}

// A small file system mounted for the test, full long before any output is whole.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& path) : path_(path) {
    fs::create_directory(path);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount(path_.c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST(FileConversion, FullDiskFailsEveryAudioPresetAndLeavesNothing) {
  TemporaryFolder folder;
  SmallFileSystem small(folder.file("small"));
  if (!small.mounted())
    GTEST_SKIP() << "mounting a small tmpfs needs root (and a system that allows mounts)";
  std::string tone = folder.file("tone.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 30.0));
  std::string out = folder.file("small/");
  for (const FormatPreset* preset : audioPresets()) {
    OutputReservations reservations;
    FileConversionResult result =
        convertFile(encoderProgram(), *preset, tone, {reservations, out, ""}, {});
    EXPECT_EQ(result.end, FileConversionEnd::Failed) << preset->displayName;
    EXPECT_EQ(result.failureReason, "cannot write the output: No space left on device")
        << preset->displayName;
    EXPECT_TRUE(fs::is_empty(out)) << preset->displayName << ": " << *fileNamesIn(out).begin();
  }
}

// The AMR row on an encoder program without an AMR-NB encoder: the program decodes, the frames are
// encoded here.
class OwnAmrNbEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (encoderHasCodec(encoderProgram(), kAmrNbCodec))
      GTEST_SKIP() << "this ffmpeg encodes AMR-NB itself";
    ASSERT_TRUE(testing_support::generateTone(input, 2.0));
  }
  // The names in the folder, apart from the input's.
  std::vector<std::string> leftBeside() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      std::string name = entry.path().filename().string();
      if (name != "tone.wav") names.push_back(name);
    }
    return names;
  }
  static const FormatPreset& amrPreset() {
    return *findPreset(presetCatalogue(), "AMR High Quality");
  }

  TemporaryFolder folder;
  std::string input = folder.file("tone.wav");
  std::string output = folder.file("tone.AMR");
  OutputReservations reservations;
  OutputTarget target{reservations, folder.pathWithSeparator(), ""};
};

TEST_F(OwnAmrNbEncoderTest, WritesAnAmrNbFileThatTheEncoderReadsBack) {
  ASSERT_EQ(amrPreset().displayName, "AMR High Quality");
  std::uint32_t processId = 0;
  std::string seen;
  FileConversionResult result =
      convertFile(encoderProgram(), amrPreset(), input, target,
                  {.outputChosen = {},
                   .started = [&](std::uint32_t id) { processId = id; },
                   .output = [&](std::string_view chunk) { seen.append(chunk); },
                   .stopRequested = [] { return false; }});
  ASSERT_EQ(result.end, FileConversionEnd::Converted) << result.failureReason << seen;
  EXPECT_NE(processId, 0u);
  EXPECT_NE(seen.find("time=00:00:02"), std::string::npos) << "the decoding run's progress";
  EXPECT_EQ(leftBeside(), std::vector<std::string>{"tone.AMR"});
  EXPECT_EQ(result.outputSize, std::filesystem::file_size(output));
  // 100 frames of 32 bytes after the header.
  EXPECT_EQ(result.outputSize, 6u + 100 * 32);

  testing_support::ProbedMedia media = testing_support::probeMedia(output);
  EXPECT_EQ(media.audioCodec, "amr_nb");
  EXPECT_EQ(media.sampleRate, 8000);
  EXPECT_EQ(media.channels, 1);
  // The reader estimates the duration from the bit rate.
  EXPECT_NEAR(media.durationSeconds, 2.0, 0.1);
  // The tone comes back as a tone, a little softer (a speech codec): neither silence nor the loud
  // noise that samples read in the wrong byte order would give.
  std::string levels = testing_support::commandOutput("ffmpeg -nostdin -hide_banner -i " +
                                                      testing_support::shellQuoted(output) +
                                                      " -af volumedetect -f null - 2>&1");
  std::size_t at = levels.find("mean_volume: ");
  ASSERT_NE(at, std::string::npos) << levels;
  double meanVolume = std::stod(levels.substr(at + 13));
  EXPECT_GT(meanVolume, -40.0) << levels;
  EXPECT_LT(meanVolume, -18.0) << levels;
}

TEST_F(OwnAmrNbEncoderTest, StoppedOrFailedRunsLeaveNothingBehind) {
  struct Case {
    const char* when;
    int stopAtQuestion;  // 0: never
    bool unreadableInput;
    FileConversionEnd end;
  };
  // The first question comes once the decoding run has started, the next ones before each frame.
  for (const Case& c : {Case{"while decoding", 1, false, FileConversionEnd::Stopped},
                        Case{"between frames", 5, false, FileConversionEnd::Stopped},
                        Case{"undecodable input", 0, true, FileConversionEnd::Failed}}) {
    int asked = 0;
    std::string source = c.unreadableInput ? folder.write("notes.txt", "just words\n") : input;
    std::string partial;
    bool partialOnlyWhileWriting = true;
    FileConversionResult result = convertFile(
        encoderProgram(), amrPreset(), source, target,
        {.outputChosen = [&](const std::string&, const std::string& path) { partial = path; },
         .started = {},
         .output = {},
         .stopRequested =
             [&] {
               // The frames go to the partial file; the output's name holds only the empty
               // reservation until the run has finished.
               if (std::filesystem::exists(output) && std::filesystem::file_size(output) != 0)
                 partialOnlyWhileWriting = false;
               return c.stopAtQuestion > 0 && ++asked >= c.stopAtQuestion;
             }});
    EXPECT_EQ(partial, partialPathFor(result.outputPath)) << c.when;
    EXPECT_TRUE(partialOnlyWhileWriting) << c.when;
    EXPECT_EQ(result.end, c.end) << c.when << ": " << result.failureReason;
    if (c.stopAtQuestion > 1) {
      EXPECT_EQ(asked, c.stopAtQuestion) << c.when;
    }
    if (c.end == FileConversionEnd::Failed) {
      EXPECT_FALSE(result.failureReason.empty()) << c.when;
    }
    std::filesystem::remove(folder.file("notes.txt"));
    EXPECT_EQ(leftBeside(), std::vector<std::string>{}) << c.when;
  }
}

TEST(AmrNbSamplesPath, HiddenBesideTheOutput) {
  EXPECT_EQ(amrNbSamplesPathFor("/out/a b.AMR"), "/out/.a b.AMR.pcm");
  EXPECT_EQ(amrNbSamplesPathFor("a.AMR"), ".a.AMR.pcm");
}

}  // namespace
}  // namespace core
