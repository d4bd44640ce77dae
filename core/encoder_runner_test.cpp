/*
 * Drives EncoderRun and probeMediaInfo end to end: a fake encoder with a known script checks
 * chunking and order, a program that does not exist checks the failed start, and the real encoder
 * checks the presets. Each run is read to its end before finish() is asked how it went. The preset
 * tests build the arguments from a catalogue template and then ask ffprobe about the file written,
 * so they judge the result and not the command line.
 */
#include "core/encoder_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/encoder_command.h"
#include "core/preset_catalogue.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::commandOutput;
using testing_support::fakeEncoder;
using testing_support::shellQuoted;
using testing_support::TemporaryFolder;

TEST(EncoderRun, DeliversTheWholeOutputInOrderAndTheExitStatus) {
  TemporaryFolder folder;
  // A hundred progress lines make more output than one chunk holds.
  std::string input = folder.write("in.fake", "duration=100\nsteps=100\ninterval_ms=0\n");
  EncoderRun run({fakeEncoder(), "-y", "-i", input, folder.file("out.MP3")});
  ASSERT_TRUE(run.started());
  EXPECT_GT(run.processId(), 0u);
  std::string output;
  run.readOutput([&](std::string_view chunk) {
    // A read of no bytes ends readOutput() and is not handed on, so a callback always has text to
    // work with.
    EXPECT_FALSE(chunk.empty());
    EXPECT_LE(chunk.size(), EncoderRun::kChunkSize);
    output.append(chunk);
  });
  EXPECT_TRUE(run.finish().succeeded());

  // Only output longer than one chunk shows that text split between two reads is joined again in
  // order.
  ASSERT_GT(output.size(), EncoderRun::kChunkSize);
  // The input's duration=100 is in seconds, which the encoder prints as 1 minute 40.
  std::size_t duration = output.find("Duration: 00:01:40.00");
  ASSERT_NE(duration, std::string::npos) << output;
  std::vector<std::string> times;
  for (std::size_t at = output.find("time="); at != std::string::npos;
       at = output.find("time=", at + 1)) {
    // The duration has to come before the first progress line, since a reader needs it to turn a
    // time into a share of the whole.
    EXPECT_GT(at, duration);
    // Skips the five characters of "time=" and takes the eleven of a time such as "00:01:40.00".
    times.push_back(output.substr(at + 5, 11));
  }
  ASSERT_EQ(times.size(), 100u);
  // The times have a fixed width with leading zeros, so comparing them as text compares them as
  // times. The strict order also catches a chunk delivered twice.
  for (std::size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i - 1], times[i]) << i;
  EXPECT_EQ(times.back(), "00:01:40.00");
}

TEST(EncoderRun, MissingProgramYieldsNoChunkAndAReason) {
  // Even where a worker stands in for this program name, takes() looks the program up first, so
  // the run falls through to a direct start and fails there with the system's reason.
  EncoderRun run({"/nonexistent/ffmpeg", "-y", "-i", "a.wav", "b.MP3"});
  EXPECT_FALSE(run.started());
  EXPECT_EQ(run.processId(), 0u);
  int chunks = 0;
  // Reading and finishing are both allowed after a failed start: readOutput() returns at once and
  // finish() only passes on the stored reason.
  run.readOutput([&](std::string_view) { ++chunks; });
  EncoderOutcome outcome = run.finish();
  EXPECT_EQ(chunks, 0);
  EXPECT_FALSE(outcome.succeeded());
  EXPECT_NE(outcome.startError.find(testing_support::missingFolderText()), std::string::npos)
      << outcome.startError;
  stopEncoderProcess(0);  // nothing to stop
}

TEST(ProbeMediaInfo, RealEncoderNamesDurationOfMediaOnly) {
  TemporaryFolder folder;
  // The space in the name checks that the path reaches the encoder as a single argument.
  std::string tone = folder.file("tone one.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 2.0));
  std::string wavInfo = probeMediaInfo(encoderProgram(), tone);
  EXPECT_NE(wavInfo.find("Duration: 00:00:02.00"), std::string::npos) << wavInfo;

  std::string text = folder.write("notes.txt", "just some words\n");
  std::string textInfo = probeMediaInfo(encoderProgram(), text);
  // A file that is no media still gets console text, so an empty result is left to mean that the
  // program did not start.
  EXPECT_FALSE(textInfo.empty());
  EXPECT_EQ(textInfo.find("Duration:"), std::string::npos) << textInfo;

  EXPECT_EQ(probeMediaInfo("/nonexistent/ffmpeg", tone), "");
}

// What ffprobe says of a file: "format_name codec_name".
std::string probedFormatAndCodec(const std::string& path) {
  return commandOutput(
      "ffprobe -v error -show_entries format=format_name:stream=codec_name "
      "-of default=noprint_wrappers=1:nokey=1 " +
      shellQuoted(path));
}

bool encoderAvailable(const std::string& name) {
  // The spaces on both sides keep a longer encoder name that merely contains this one from
  // matching.
  return commandOutput("ffmpeg -hide_banner -encoders 2>&1").find(" " + name + " ") !=
         std::string::npos;
}

TEST(AudioPresets, RealEncoderWritesWhatEachNamePromises) {
  TemporaryFolder folder;
  std::string tone = folder.file("tone.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 2.0));
  // The codec and format are spelled as ffprobe prints them, which differs from the preset's
  // wording: an AIFF or AU preset holds "pcm_s16be", big-endian samples, where WAV holds
  // "pcm_s16le".
  struct Expectation {
    const char* name;
    const char* codec;
    const char* format;
  } expectations[] = {
      {"MP3 CD Quality(128 Kbps)", "mp3", "mp3"},
      {"MP3 High Quality(160 Kbps)", "mp3", "mp3"},
      {"AIFF High Quality(1400 Kbps)", "pcm_s16be", "aiff"},
      {"AMR High Quality", "amr_nb", "amr"},
      {"AU High Quality(1400 Kbps)", "pcm_s16be", "au"},
      {"MPEG High Quality(160 Kbps)", "mp2", "mpeg"},
      {"WAV High Quality(1400 Kbps)", "pcm_s16le", "wav"},
      {"AC3 High Quality(1400 Kbps)", "ac3", "ac3"},
      {"OGG High Quality(128 Kbps)", "vorbis", "ogg"},
  };
  for (const Expectation& expected : expectations) {
    const FormatPreset* found = findPreset(presetCatalogue(), expected.name);
    ASSERT_NE(found, nullptr) << expected.name;
    const FormatPreset& preset = *found;
    std::string output = folder.file("out" + preset.extension);
    EncoderRun run(commandArguments(preset.commandTemplate, {encoderProgram(), tone, output}));
    std::string console;
    run.readOutput([&](std::string_view chunk) { console.append(chunk); });
    EncoderOutcome outcome = run.finish();
    // FFmpeg has AMR-NB encoding only when built with this external library. Without it the run
    // has to fail openly, and there is no file to probe.
    if (std::string(expected.codec) == "amr_nb" && !encoderAvailable("libopencore_amrnb")) {
      EXPECT_FALSE(outcome.succeeded()) << "no AMR-NB encoder here, yet the run succeeded";
      continue;
    }
    ASSERT_TRUE(outcome.succeeded()) << expected.name << "\n" << console;
    // ffprobe prints the stream's values before the format's, one to a line, so the AIFF preset
    // gives "pcm_s16be\naiff\n".
    EXPECT_EQ(probedFormatAndCodec(output),
              std::string(expected.codec) + "\n" + expected.format + "\n")
        << expected.name;
  }
}

TEST(AudioPresets, BitRatesAreThoseTheNamesPromise) {
  TemporaryFolder folder;
  std::string tone = folder.file("tone.wav");
  ASSERT_TRUE(testing_support::generateTone(tone, 2.0));
  for (auto [name, bitRate] : {std::pair{"MP3 CD Quality(128 Kbps)", "128000"},
                               std::pair{"MP3 High Quality(160 Kbps)", "160000"}}) {
    const FormatPreset* found = findPreset(presetCatalogue(), name);
    ASSERT_NE(found, nullptr) << name;
    const FormatPreset& preset = *found;
    // Naming the file after the bit rate gives each of the two presets its own output.
    std::string output = folder.file(std::string(bitRate) + preset.extension);
    EncoderRun run(commandArguments(preset.commandTemplate, {encoderProgram(), tone, output}));
    // The text is of no interest but is still read: for a directly started program finish() goes
    // straight to waiting, and a program whose output pipe is full cannot end.
    run.readOutput([](std::string_view) {});
    ASSERT_TRUE(run.finish().succeeded());
    // ffprobe gives bits per second, so 160 Kbps has to read as 160000 exactly. Only the first
    // audio stream is asked about.
    EXPECT_EQ(commandOutput("ffprobe -v error -select_streams a:0 -show_entries stream=bit_rate "
                            "-of default=noprint_wrappers=1:nokey=1 " +
                            shellQuoted(output)),
              std::string(bitRate) + "\n")
        << name;
  }
}

}  // namespace
}  // namespace core
