// The encoder worker against ffmpeg: every audio preset, from a plain WAV, a tagged FLAC with a
// cover and a tagged Ogg Vorbis, converted once by ffmpeg per run and once by the worker. Both
// outputs must hold the same streams, tags, pictures and encoded packets.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "core/encoder_command.h"
#include "core/encoder_workers.h"
#include "core/file_conversion.h"
#include "core/output_reservation.h"
#include "core/preset_catalogue.h"
#include "core/transcode.h"
#include "platform/file_content.h"
#include "platform/paths.h"
#include "test_support.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using testing_support::commandOutput;
using testing_support::shellQuoted;
using testing_support::TemporaryFolder;

enum class Source { Wav, TaggedFlacWithCover, TaggedOgg };

const char* sourceName(Source source) {
  switch (source) {
    case Source::Wav:
      return "tone.wav";
    case Source::TaggedFlacWithCover:
      return "tagged.flac";
    case Source::TaggedOgg:
      return "tagged.ogg";
  }
  return "";
}

// The checksum of the packets of `streams`, as they are stored.
std::string packetsOf(const std::string& path, const char* streams) {
  return commandOutput("ffmpeg -nostdin -v error -i " + shellQuoted(path) + " -map " + streams +
                       " -c copy -f md5 - 2>&1");
}

// What must be equal: each stream's codec, format, tags and disposition, the file's tags, and the
// packets of each kind of stream. The file name and the lengths the muxer measures are left out
// by asking for no more.
std::string description(const std::string& path) {
  const std::string quoted = shellQuoted(path);
  std::string text = commandOutput(
      "ffprobe -v error -show_entries "
      "format=format_name:format_tags:stream=codec_name,sample_rate,channels,channel_layout,"
      "sample_fmt,bits_per_raw_sample:stream_tags:stream_disposition -of flat " +
      quoted);
  text += "audio packets: " + packetsOf(path, "0:a");
  if (text.find("attached_pic=1") != std::string::npos)
    text += "pictures: " + packetsOf(path, "0:v");
  return text;
}

class TranscodeEquivalence : public ::testing::TestWithParam<const FormatPreset*> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TemporaryFolder;
    ASSERT_TRUE(testing_support::generateTone(folder_->file(sourceName(Source::Wav)), 1.0));
    ASSERT_TRUE(testing_support::generateTaggedSource(
        folder_->file(sourceName(Source::TaggedFlacWithCover)),
        testing_support::TaggedSourceKind::FlacWithCover));
    ASSERT_TRUE(
        testing_support::generateTaggedSource(folder_->file(sourceName(Source::TaggedOgg)),
                                              testing_support::TaggedSourceKind::OggVorbis));
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
    useEncoderWorkers(programWorkerSetup());
  }

  // Converts `source` into its own folder, with the worker or with a run of ffmpeg.
  std::string convert(Source source, bool withWorker, int* workerRuns,
                      const LoudnessOptions& loudness = {}) {
    std::optional<WorkerSetup> setup = programWorkerSetup();
    if (withWorker && setup) {
      auto takes = setup->takes;
      setup->takes = [takes, workerRuns](const std::vector<std::string>& arguments) {
        const bool taken = takes(arguments);
        if (taken) ++*workerRuns;
        return taken;
      };
      useEncoderWorkers(setup);
    } else {
      useEncoderWorkers(std::nullopt);
    }
    const std::string out = platform::withTrailingSeparator(
        folder_->file(std::string(withWorker ? "worker-" : "ffmpeg-") + sourceName(source) + "-" +
                      std::to_string(++outputs_)));
    fs::create_directory(out);
    OutputReservations reservations;
    FileConversionResult result =
        convertFile(encoderProgram(), *GetParam(), folder_->file(sourceName(source)),
                    {reservations, out, ""}, {}, {}, loudness);
    EXPECT_EQ(result.end, FileConversionEnd::Converted)
        << (withWorker ? "worker: " : "ffmpeg: ") << result.failureReason;
    return result.outputPath;
  }

  static TemporaryFolder* folder_;
  int outputs_ = 0;
};

TemporaryFolder* TranscodeEquivalence::folder_ = nullptr;

TEST_P(TranscodeEquivalence, GivesWhatFfmpegGives) {
  if (!canTranscodeInProcess() || !programWorkerSetup())
    GTEST_SKIP() << "this build has no encoder worker";
  for (Source source : {Source::Wav, Source::TaggedFlacWithCover, Source::TaggedOgg}) {
    SCOPED_TRACE(sourceName(source));
    int workerRuns = 0;
    const std::string byFfmpeg = convert(source, false, &workerRuns);
    const std::string byWorker = convert(source, true, &workerRuns);
    EXPECT_GT(workerRuns, 0) << "the worker took no run";
    const std::string expected = description(byFfmpeg);
    EXPECT_NE(expected.find("audio packets: MD5="), std::string::npos) << expected;
    EXPECT_EQ(description(byWorker), expected);
  }
  // Measured for ReplayGain, the encoder gets the same audio; the worker measures it itself, so
  // the gain tags may differ in their last digits.
  int workerRuns = 0;
  const LoudnessOptions replayGain{.writeReplayGain = true};
  const std::string byFfmpeg = convert(Source::TaggedOgg, false, &workerRuns, replayGain);
  const std::string byWorker = convert(Source::TaggedOgg, true, &workerRuns, replayGain);
  EXPECT_EQ(packetsOf(byWorker, "0:a"), packetsOf(byFfmpeg, "0:a")) << "measured for ReplayGain";
}

std::vector<const FormatPreset*> audioPresets() {
  std::vector<const FormatPreset*> presets;
  for (const FormatPreset& preset : presetCatalogue()) {
    if (preset.kind == PresetKind::Audio) presets.push_back(&preset);
  }
  return presets;
}

INSTANTIATE_TEST_SUITE_P(EveryAudioPreset, TranscodeEquivalence,
                         ::testing::ValuesIn(audioPresets()),
                         [](const ::testing::TestParamInfo<const FormatPreset*>& info) {
                           std::string name = info.param->shortName;
                           if (name.empty()) name = info.param->extension.substr(1);
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace core

namespace core {
namespace {

// A chained Ogg whose second part has another rate and fewer channels: ffmpeg makes its filters
// again at the change and the encoder goes on; so does the worker.
TEST(TranscodeInProcess, FollowsAnInputThatChangesItsFormatMidway) {
  if (!canTranscodeInProcess()) GTEST_SKIP() << "this build converts through ffmpeg only";
  TemporaryFolder folder;
  const std::string chained = folder.file("chained.ogg");
  ASSERT_EQ(commandOutput("ffmpeg -v error -f lavfi -i sine=duration=1 -ac 2 -ar 44100 "
                          "-c:a libvorbis " +
                          shellQuoted(folder.file("a.ogg")) + " 2>&1"),
            "");
  ASSERT_EQ(commandOutput("ffmpeg -v error -f lavfi -i sine=frequency=500:duration=1 -ac 1 "
                          "-ar 22050 -c:a libvorbis " +
                          shellQuoted(folder.file("b.ogg")) + " 2>&1"),
            "");
  std::ofstream(chained, std::ios::binary)
      << platform::readFileContent(folder.file("a.ogg")).value_or("")
      << platform::readFileContent(folder.file("b.ogg")).value_or("");
  const std::vector<std::string> arguments = {"ffmpeg", "-y", "-i",  chained, "-vn", "-ar", "44100",
                                              "-ac",    "2",  "-ab", "128k",  "-f",  "mp3"};
  auto withOutput = [&arguments](const std::string& output) {
    std::vector<std::string> all = arguments;
    all.push_back(output);
    return all;
  };
  std::string command = "ffmpeg -nostdin -v error";
  const std::vector<std::string> byFfmpeg = withOutput(folder.file("ffmpeg.mp3"));
  for (auto word = byFfmpeg.begin() + 1; word != byFfmpeg.end(); ++word)
    command += " " + shellQuoted(*word);
  ASSERT_EQ(commandOutput(command + " 2>&1"), "");
  std::string printed;
  EXPECT_EQ(transcodeInProcess(withOutput(folder.file("worker.mp3")),
                               [&printed](std::string_view text) { printed += text; }),
            0)
      << printed;
  EXPECT_EQ(packetsOf(folder.file("worker.mp3"), "0:a"),
            packetsOf(folder.file("ffmpeg.mp3"), "0:a"));
}

// A job that cannot be done ends as ffmpeg's run would, with its words for why.
TEST(TranscodeInProcess, FailsAsFfmpegWouldAndSaysWhy) {
  if (!canTranscodeInProcess()) GTEST_SKIP() << "this build converts through ffmpeg only";
  TemporaryFolder folder;
  const std::string words = folder.write("words.wav", "not a sound\n");
  const std::string film = folder.file("film.mkv");
  ASSERT_TRUE(testing_support::generateFilmWithSound(film));
  ASSERT_EQ(commandOutput("ffmpeg -v error -f lavfi -i color=c=red:s=8x8 -frames:v 1 " +
                          shellQuoted(folder.file("silent.mkv")) + " 2>&1"),
            "");
  struct Case {
    std::vector<std::string> arguments;
    const char* said;
  };
  const std::string out = folder.file("out.mp3");
  for (const Case& c : std::initializer_list<Case>{
           {{"ffmpeg", "-y", "-i", folder.file("missing.wav"), "-vn", "-f", "mp3", out},
            "missing.wav: No such file or directory"},
           {{"ffmpeg", "-y", "-i", words, "-vn", "-f", "mp3", out}, "Invalid data found"},
           {{"ffmpeg", "-y", "-i", folder.file("silent.mkv"), "-map", "0:a:0", "-f", "mp3", out},
            "Stream map '0:a:0' matches no streams."},
           {{"ffmpeg", "-y", "-i", film, "-vn", "-f", "mp3", folder.file("no/folder/out.mp3")},
            "No such file or directory"},
           {{"ffmpeg", "-y", "-i", film, "-vn", "-acodec", "nothing", "-f", "mp3", out},
            "Unknown encoder 'nothing'"},
       }) {
    std::string printed;
    EXPECT_EQ(
        transcodeInProcess(c.arguments, [&printed](std::string_view text) { printed += text; }), 1)
        << c.said;
    EXPECT_NE(printed.find(c.said), std::string::npos) << printed;
  }
}

}  // namespace
}  // namespace core
