// The built tarnvox-convert, run on generated tones with the real ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "convert_program_fixture.h"
#include "core/encoder_output.h"
#include "core/output_reservation.h"
#include "platform/paths.h"
#include "program_run.h"
#include "test_support.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::besideFakeEncoder;
using cli_testing::ProgramOptions;
using cli_testing::ProgramRun;
using cli_testing::RunningProgram;
using cli_testing::runProgram;
using testing_support::fileNamesIn;
using testing_support::linesOf;
using testing_support::slashed;

// The full name of preset 1. The extension it gives comes out in upper case, so the tests expect
// "tone.MP3" unless --lower-case-extension is given.
constexpr const char* kMp3 = "MP3 CD Quality(128 Kbps)";

// What ffprobe says of a file's first stream: its codec.
std::string codecOf(const std::string& path) {
  // The csv format with p=0 prints the bare value and a line break, so callers compare with
  // "mp3\n" rather than "mp3". The path goes through the shell and therefore has to be quoted.
  return testing_support::commandOutput(
      "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 " +
      testing_support::shellQuoted(path));
}

// A converted file's line: `input` as the line shows it, `output` below `folder`.
std::string doneLine(const std::string& input, const std::string& folder,
                     const std::string& output) {
  // The size is read from the disk at the moment of the call, so call this after the run and
  // before anything changes the output. fs::file_size throws when the file is missing, which is
  // why several tests assert that it exists first. `output` may hold subfolders, as in
  // "Nina/Blue/x.mp3".
  return input + " -> " + output + ": done (" +
         core::sizeText(fs::file_size(platform::joinPath(folder, output)), "Kb") + ")";
}

// One file gives "Converting 1 file into", any other count "files". The folder is expected in full
// with a separator at its end, even where the command line gave it without one.
std::string startLine(int files, const std::string& folder) {
  return "Converting " + std::to_string(files) + (files == 1 ? " file" : " files") + " into " +
         platform::withTrailingSeparator(folder);
}

// The three counts add up to the number of inputs. Files stopped by a signal and files that never
// started count as skipped, so an interrupted run of three with nothing done gives summary(0, 0,
// 3).
std::string summary(int converted, int failed, int skipped) {
  return std::to_string(converted) + " converted, " + std::to_string(failed) + " failed, " +
         std::to_string(skipped) + " skipped";
}

using ConvertProgramTest = cli_testing::ConvertProgramFixture;

// A preset keeps its number whether or not the whole list is shown: the short listing has 12 rows,
// yet its last row is still 51, the same as in the listing of 51. A number read from either
// listing can therefore be given to -p.
TEST_F(ConvertProgramTest, ListsThePresetsWithTheirNumbersAndShortNames) {
  struct Case {
    std::vector<std::string> arguments;
    std::size_t count;
    const char* last;
  };
  for (const Case& listing :
       {Case{{"--list-presets"}, 12, "51  m4a      M4A AAC High Quality(192 Kbps)"},
        Case{{"--list-presets", "--all"}, 51, "51  m4a      M4A AAC High Quality(192 Kbps)"}}) {
    ProgramRun run = runProgram(listing.arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> presets = linesOf(run.out);
    // An assertion, since front(), [1] and back() below have no meaning on a list that is too
    // short.
    ASSERT_EQ(presets.size(), listing.count);
    EXPECT_EQ(presets.front(), " 1  mp3      MP3 CD Quality(128 Kbps)");
    EXPECT_EQ(presets[1], " 2  mp3-160  MP3 High Quality(160 Kbps)");
    EXPECT_EQ(presets.back(), listing.last);
  }
}

TEST_F(ConvertProgramTest, HelpAndVersionNeedNothingElse) {
  ProgramRun help = runProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the very start, so this is a prefix test. The synopsis
  // must be exact, while the text after it may change without touching this test.
  EXPECT_EQ(
      help.out.rfind("Usage: tarnvox-convert -p PRESET [-o FOLDER] [-j JOBS] [-q | --verbose]\n"
                     "                       [-r [--keep-structure]] [--if-exists "
                     "number|skip|overwrite]\n"
                     "                       [--all] [--name PATTERN] [--safe-names] "
                     "[--lower-case-extension]\n",
                     0),
      0u)
      << help.out;

  ProgramRun version = runProgram({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("tarnvox-convert ") + TARNVOX_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

// A preset can be given by its full name, by its short name in any letter case ("Ogg" here) or by
// its number. Each target gets a folder two levels deep of which the last level does not exist
// yet, so each run has to create one.
TEST_F(ConvertProgramTest, ConvertsWithThePresetSpelledEachWayIntoAFolderItCreates) {
  struct Case {
    const char* preset;
    const char* output;
    const char* codec;
  };
  std::string input = tone("in/tone.wav");
  for (const Case& target : {Case{kMp3, "tone.MP3", "mp3\n"}, Case{"Ogg", "tone.OGG", "vorbis\n"},
                             Case{"7", "tone.WAV", "pcm_s16le\n"}}) {
    // The codec without its line break names the folder.
    std::string folder =
        out("new/" + std::string(target.codec).substr(0, std::strlen(target.codec) - 1));
    ProgramRun run = runProgram({"-p", target.preset, "-o", folder, input});
    std::string output = platform::joinPath(folder, target.output);
    EXPECT_EQ(run.status, 0) << run.err;
    // Must come before the line comparison, because doneLine throws if the output is missing.
    ASSERT_TRUE(fs::exists(output)) << run.out << run.err;
    // The whole of standard output is compared, so an extra line or a missing line break fails the
    // test as well.
    EXPECT_EQ(run.out, startLine(1, folder) + "\n" + doneLine(input, folder, target.output) + "\n" +
                           summary(1, 0, 0) + "\n");
    EXPECT_EQ(codecOf(output), target.codec);
  }
}

// Both sources go to FLAC in one run. The tags must survive from either container, and the cover
// must arrive once in the output of the MP3 and not at all in the output of the Ogg file.
TEST_F(ConvertProgramTest, KeepsTheTagsOfOggSourcesAndTheCoversOfMp3Sources) {
  std::string ogg = folder_.file("in/tagged.ogg");
  std::string mp3 = folder_.file("in/covered.mp3");
  fs::create_directories(folder_.file("in"));
  ASSERT_TRUE(
      testing_support::generateTaggedSource(ogg, testing_support::TaggedSourceKind::OggVorbis));
  ASSERT_TRUE(
      testing_support::generateTaggedSource(mp3, testing_support::TaggedSourceKind::Mp3WithCover));
  ProgramRun run = runProgram({"-p", "FLAC Lossless", "-o", out(), ogg, mp3});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* name : {"tagged.FLAC", "covered.FLAC"}) {
    testing_support::ProbedMedia media = testing_support::probeMedia(out(name));
    for (const auto& [tag, value] : testing_support::sourceTags()) {
      EXPECT_EQ(media.tags[tag], value) << name << ": " << tag;
    }
    EXPECT_EQ(media.coverCodecs.size(), std::string(name) == "covered.FLAC" ? 1u : 0u) << name;
  }
}

// Without --if-exists the program numbers. "tone" and "tone-1" are taken, so the first free name
// is "tone-2".
TEST_F(ConvertProgramTest, NumbersTheOutputPastExistingFiles) {
  fs::create_directories(out());
  std::ofstream(out("tone.MP3")) << "keep";
  std::ofstream(out("tone-1.MP3")) << "keep too";
  std::string input = tone("tone.wav");
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), input});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, startLine(1, out()) + "\n" + doneLine(input, out(), "tone-2.MP3") + "\n" +
                         summary(1, 0, 0) + "\n");
  // "keep" is 4 bytes long and "keep too" 8, so the sizes are enough to show that neither file was
  // written over.
  EXPECT_EQ(fs::file_size(out("tone.MP3")), 4u);
  EXPECT_EQ(fs::file_size(out("tone-1.MP3")), 8u);
}

// The temporary home has to exist before the first run and outlive the last one, since the program
// looks for presets.ini below the home folder.
TEST_F(ConvertProgramTest, UserPresetsFollowTheBuiltInOnesAndABadOneIsNamedAndLeftOut) {
  testing_support::TemporaryHome home;
  const std::string data = home.path() + "/Documents/Tarnvox/AudioConverter/Data";
  fs::create_directories(data);
  // The bad preset stands between two good ones, so that the numbers below show it takes none. The
  // stream is a temporary that is destroyed at the end of the statement, which flushes and closes
  // the file before the program reads it.
  std::ofstream(data + "/presets.ini")
      << "[Opus 96]\nFormat=opus\nBitRate=96\nSampleRate=keep\nChannels=mono\n\n"
         "[Too loud]\nFormat=mp3\nBitRate=999\n\n[Studio]\nFormat=wav\nBitDepth=24\n";
  const std::string badLine =
      "tarnvox-convert: " + data +
      "/presets.ini: the preset \"Too loud\": a bit rate of 999 kbit/s is out of range for MP3 "
      "(96 to 320); it is left out\n";

  ProgramRun listing = runProgram({"--list-presets"});
  EXPECT_EQ(listing.status, 0);
  EXPECT_EQ(slashed(listing.err), slashed(badLine));
  std::vector<std::string> presets = linesOf(listing.out);
  // 12 built-in rows and 2 of the user's. The user's numbers go on from 51, the last built-in
  // number, not from the 12 rows shown. With "Too loud" left out, "Studio" is 53 rather than 54.
  // The short-name column stays blank for them.
  ASSERT_EQ(presets.size(), 14u);
  EXPECT_EQ(presets[11], "51  m4a      M4A AAC High Quality(192 Kbps)");
  EXPECT_EQ(presets[12], "52           Opus 96");
  EXPECT_EQ(presets[13], "53           Studio");

  std::string input = tone("tone.wav");
  // A user preset is matched without regard to letter case too. The complaint about the bad preset
  // is printed again on this run but does not alter its exit status.
  ProgramRun run = runProgram({"-p", "opus 96", "-o", out(), input});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(slashed(run.err), slashed(badLine));
  testing_support::ProbedMedia media = testing_support::probeMedia(out("tone.OPUS"));
  EXPECT_EQ(media.audioCodec, "opus");
  EXPECT_EQ(media.channels, 1);
  // Opus is reported at 48000 Hz whatever the rate of the source, so SampleRate=keep still ends
  // here.
  EXPECT_EQ(media.sampleRate, 48000);
  // The number that the listing gave "Studio" must select the same preset in a conversion; its
  // BitDepth=24 shows in the codec name.
  ProgramRun byNumber = runProgram({"-p", "53", "-o", out(), input});
  EXPECT_EQ(byNumber.status, 0) << byNumber.err;
  EXPECT_EQ(codecOf(out("tone.WAV")), "pcm_s24le\n");
}

TEST_F(ConvertProgramTest, AdjustmentsChangeThePresetForTheRunOrAreRefusedWithTheReason) {
  // One accepted command line and what ffprobe must then find in the output.
  struct Case {
    std::vector<std::string> options;
    const char* output;
    const char* codec;
    int sampleRate;
    int channels;
    const char* bitRate;  // as ffprobe reports the stream's; null where the codec varies it
  };
  std::string input = tone("tone.wav");
  // The cases share one output folder, so their order counts: the second MP3 case finds "tone.MP3"
  // already there and comes out as "tone-1.MP3". A new MP3 case placed before it would shift that
  // number.
  for (const Case& c : {
           Case{{"-p", "mp3", "--bitrate", "320", "--rate", "48000", "--mono"},
                "tone.MP3",
                "mp3",
                48000,
                1,
                "320000"},
           Case{{"-p", "mp3-160", "--vbr", "V4"}, "tone-1.MP3", "mp3", 44100, 2, nullptr},
           Case{{"-p", "ogg", "--quality", "2", "--rate", "22050"},
                "tone.OGG",
                "vorbis",
                22050,
                2,
                nullptr},
           Case{{"-p", "wav", "--rate", "32000", "--mono"},
                "tone.WAV",
                "pcm_s16le",
                32000,
                1,
                "512000"},
           Case{{"-p", "m4a", "--bitrate=96"}, "tone.M4A", "aac", 44100, 2, nullptr},
       }) {
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"-o", out(), input});
    ProgramRun run = runProgram(arguments);
    // Probing an output that was not made would only add misleading failures, so the case ends the
    // test here.
    ASSERT_EQ(run.status, 0) << c.output << run.err;
    testing_support::ProbedMedia media = testing_support::probeMedia(out(c.output));
    EXPECT_EQ(media.audioCodec, c.codec) << c.output;
    EXPECT_EQ(media.sampleRate, c.sampleRate) << c.output;
    EXPECT_EQ(media.channels, c.channels) << c.output;
    // For WAV the figure follows from the format: 32000 samples a second of 16 bits on 1 channel
    // make 512000 bit/s. For MP3, --bitrate 320 means 320 kbit/s, hence "320000".
    if (c.bitRate) {
      EXPECT_EQ(media.audioBitRate, c.bitRate) << c.output;
    }
  }

  // A refused command line and a part of the message that must appear on standard error.
  struct Refusal {
    std::vector<std::string> options;
    const char* message;
  };
  for (const Refusal& bad : {
           // The refusals cover a setting the format lacks, a preset that takes no adjustments,
           // values the format cannot hold (330 is above the 320 limit for MP3), a value that is
           // no level at all, and options that exclude each other. "V10" is understood as level 10
           // and then found out of range, whereas "best" is turned down as text.
           Refusal{{"-p", "flac", "--bitrate", "128"},
                   "the preset \"FLAC Lossless\": FLAC has no bit rate to set"},
           Refusal{{"-p", "amr", "--mono"}, "the preset \"AMR High Quality\" cannot be adjusted"},
           Refusal{{"-p", "opus", "--rate", "44100"},
                   "the preset \"Opus High Quality(128 Kbps)\": a sample rate of 44100 Hz does "
                   "not suit Opus"},
           Refusal{{"-p", "mp3", "--bitrate", "330"}, "a bit rate of 330 kbit/s is out of range"},
           Refusal{{"-p", "mp3", "--vbr", "V10"}, "a VBR level of 10 is out of range for MP3"},
           Refusal{{"-p", "mp3", "--vbr", "best"},
                   "--vbr needs a VBR level from V0 to V9, not \"best\""},
           Refusal{{"-p", "mp3", "--bitrate", "128", "--vbr", "2"},
                   "--bitrate goes with neither --vbr nor --quality"},
           Refusal{{"--list-presets", "--mono"}, "go with -p"},
       }) {
    std::vector<std::string> arguments = bad.options;
    arguments.insert(arguments.end(), {"-o", out("refused"), input});
    ProgramRun run = runProgram(arguments);
    EXPECT_EQ(run.status, 2) << bad.message;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // The refused runs all name this one folder, so a single check after the loop covers them:
  // adjustments are judged before the output folder is created.
  EXPECT_FALSE(fs::exists(out("refused")));
}

// Each case spoils one thing in a command line, and the message must name that thing. The input is
// a real tone, so an unreadable file cannot be the cause of the refusal.
TEST_F(ConvertProgramTest, BadArgumentsAreRefusedWithAPointerToHelp) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  std::string input = tone("tone.wav");
  for (const Case& bad : {
           Case{{"-p", "mp4", "-o", out(), input}, "unknown preset \"mp4\"; did you mean mp3?"},
           Case{{"-p", "0", "-o", out(), input}, "no preset has the number 0"},
           Case{{"-p", "48", "-o", out(), input},
                "preset 48, \"Creative ZEN (MP4 H.264; 30 fps; 480x272; AAC)\", is a video preset; "
                "add --all to convert with it"},
           Case{{"-p", kMp3, "-o", out()}, "no files to convert"},
           Case{{"-o", out(), input}, "no preset given"},
           Case{{"-p", kMp3, "-j", "0", input}, "-j needs a whole number of at least 1, not \"0\""},
           Case{{"-p", kMp3, "--fast", input}, "unknown option \"--fast\""},
           Case{{"-p"}, "option -p needs a value"},
           Case{{"-p", kMp3, "--if-exists", "sometimes", input},
                "--if-exists takes number, skip or overwrite, not \"sometimes\""},
           Case{{"-p", kMp3, "--if-exists"}, "option --if-exists needs a value"},
           Case{{"-p", kMp3, "--keep-structure", input}, "--keep-structure goes with -r"},
           Case{{"-p", kMp3, "--name", "{band}", input}, "--name \"{band}\": unknown field {band}"},
           Case{{"-p", kMp3, "--name", "../{title}", input}, "names stay in the output folder"},
           Case{{"-p", kMp3, "-q", "--verbose", input}, "-q and --verbose cannot go together"},
       }) {
    // Status 2 stands for a command line that is refused, with nothing on standard output. It is
    // distinct from 1, which a run gives when a file failed, and from 130 for an interrupted run.
    ProgramRun run = runProgram(bad.arguments);
    EXPECT_EQ(run.status, 2) << bad.message;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Try 'tarnvox-convert --help'"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Nothing may be created for a command line that is refused, not even the output folder.
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(ConvertProgramTest, AVideoPresetIsTakenWithAll) {
  // Refused without --all (above); with it the run goes ahead, whatever ffmpeg makes of the preset.
  ProgramRun run = runProgram({"-p", "48", "--all", "-o", out(), tone("tone.wav")});
  // Status 0 and status 1 are both accepted; only the refusal is ruled out. The start line is
  // compared as a prefix, because the lines after it depend on how the encoding went.
  EXPECT_NE(run.status, 2) << run.err;
  EXPECT_EQ(run.out.rfind(startLine(1, out()) + "\n", 0), 0u) << run.out << run.err;
}

// The bad file stands between two good ones, so the last line shows that the run goes on after a
// failure. One job keeps the lines in input order, which lets the whole output be compared.
TEST_F(ConvertProgramTest, FileThatIsNotMediaFailsAloneWithTheReason) {
  std::string text = folder_.write("notes.txt", "not a sound\n");
  std::string first = tone("first.wav");
  std::string last = tone("last.wav");
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", first, text, last});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{
                startLine(3, out()), doneLine(first, out(), "first.MP3"),
                text + ": ERROR: " + text + ": Invalid data found when processing input",
                doneLine(last, out(), "last.MP3"), summary(2, 1, 0)}));
  // A file's failure is reported on standard output in that file's own line, so standard error
  // stays empty. The path appears twice in that line: once as the program's label and once inside
  // the reason.
  EXPECT_EQ(run.err, "");
  // The names in the folder are compared as a whole, so a leftover of the failed file under any
  // name would show.
  EXPECT_EQ(fileNamesIn(out()), (std::set<std::string>{"first.MP3", "last.MP3"}));
}

TEST_F(ConvertProgramTest, EncoderThatFailsHalfWayLeavesNoPartialOutput) {
  // The program beside a stand-in encoder, which it prefers to the one on PATH; the stand-in
  // writes part of the output and then fails. The inputs are real tones, which the probe reads,
  // with the stand-in's lines after the sound.
  std::string failing = tone("failing.wav");
  std::ofstream(failing, std::ios::app)
      << "\nduration=2\nsteps=2\nexit=1\nreason=Error while decoding stream #0:0\n";
  std::string good = tone("good.wav");
  std::ofstream(good, std::ios::app) << "\nduration=2\nsteps=2\n";

  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), failing, good}, besideFakeEncoder(folder_));
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> printed = linesOf(run.out);
  ASSERT_EQ(printed.size(), 4u) << run.out;
  EXPECT_EQ(printed.front(), startLine(2, out()));
  EXPECT_EQ(printed.back(), summary(1, 1, 0));
  // No -j is given, so the two files may finish in either order. Sorting just the lines between
  // the first and the last gives a fixed order, with "failing" before "good". The size assertion
  // above keeps these iterators within the vector.
  std::sort(printed.begin() + 1, printed.end() - 1);
  EXPECT_EQ(std::vector<std::string>(printed.begin() + 1, printed.end() - 1),
            (std::vector<std::string>{failing + ": ERROR: Error while decoding stream #0:0",
                                      doneLine(good, out(), "good.MP3")}));
  EXPECT_EQ(fileNamesIn(out()), std::set<std::string>{"good.MP3"});
}

// Five tones are made but three are expected: a file whose name begins with a dot is passed over,
// and so is a folder of that kind with what it holds. The picture and the cue sheet are left out
// as they are not audio files.
TEST_F(ConvertProgramTest, RecursiveTakesTheAudioFilesOfAWholeTreeInPathOrder) {
  tone("library/Artist A/x.wav");
  tone("library/Artist B/1.wav");
  tone("library/Artist B/2.wav");
  tone("library/.hidden/h.wav");
  tone("library/Artist B/.h.wav");
  // Standard error is joined to the output and the log level is "error", so an empty result means
  // that ffmpeg made the picture without complaint.
  EXPECT_EQ(testing_support::commandOutput(
                "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=32x32 -frames:v 1 " +
                testing_support::shellQuoted(folder_.file("library/Artist B/cover.jpg")) + " 2>&1"),
            "");
  folder_.write("library/Artist B/album.cue", "FILE \"1.wav\" WAVE\n");
  // Left empty for the second part of the test.
  fs::create_directories(folder_.file("library/Artist C"));

  // Each file is named by its path below the folder given.
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", "-r", folder_.file("library")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      slashed(linesOf(run.out)),
      slashed({startLine(3, out()), doneLine("Artist A/x.wav", out(), "x.MP3"),
               doneLine("Artist B/1.wav", out(), "1.MP3"),
               doneLine("Artist B/2.wav", out(), "2.MP3"), "3 converted, 0 failed, 0 skipped"}));
  EXPECT_EQ(fileNamesIn(out()), (std::set<std::string>{"x.MP3", "1.MP3", "2.MP3"}));

  // A folder that holds no sound is named, and with nothing else to do that is a failure.
  std::string silent = folder_.file("library/Artist C");
  run = runProgram({"-p", kMp3, "-o", out("silent"), "-r", silent});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tarnvox-convert: no audio files in " + silent + "\n");
  // With nothing to convert the output folder is not created.
  EXPECT_FALSE(fs::exists(out("silent")));

  // A folder whose files an earlier argument took holds sound all the same. (On Windows the
  // warning still calls it a folder with no audio files: the files were listed under the other
  // separator's spelling, which that check does not match yet.)
  const std::string album = folder_.file("library/Artist A");
  run = runProgram({"-p", kMp3, "-o", out("twice"), "-r", folder_.file("library"), album});
  // The three files of the library were converted, so the repeated folder only earns a warning and
  // the status stays 0.
  EXPECT_EQ(run.status, 0);
#ifndef _WIN32
  EXPECT_EQ(run.err, "tarnvox-convert: the audio files in " + album + " were already listed\n");
#endif
}

// With --keep-structure an output goes to the given folder's own name, then the path below it, and
// a file given by itself goes straight into the output folder. "library/Artist/" ends in a slash
// on purpose: its own name is still "Artist", not empty.
TEST_F(ConvertProgramTest, KeepStructureMirrorsEachFolderGivenBelowItsOwnName) {
  tone("library/Artist/Album 1/t.wav");
  tone("library/Artist/Album 2/t.wav");
  tone("other/Live/t.wav");
  std::string single = tone("single/t.wav");
  // Numbering counts within the folder the output goes to.
  fs::create_directories(out("Artist/Album 1"));
  // Only "Album 1" holds a "t.MP3" beforehand. The output there becomes "t-1.MP3", while "Album
  // 2", "other/Live" and the top folder each still have "t.MP3" free.
  std::ofstream(out("Artist/Album 1/t.MP3")) << "keep";

  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", "-r", "--keep-structure",
                               folder_.file("library/Artist/"), folder_.file("other"), single});
  EXPECT_EQ(run.status, 0) << run.err;
  // Inputs below the folder given (a file given by itself as typed), outputs below out().
  EXPECT_EQ(
      slashed(linesOf(run.out)),
      slashed({startLine(4, out()), doneLine("Album 1/t.wav", out(), "Artist/Album 1/t-1.MP3"),
               doneLine("Album 2/t.wav", out(), "Artist/Album 2/t.MP3"),
               doneLine("Live/t.wav", out(), "other/Live/t.MP3"), doneLine(single, out(), "t.MP3"),
               summary(4, 0, 0)}));
  EXPECT_EQ(fs::file_size(out("Artist/Album 1/t.MP3")), 4u);

  // Without it, the same names share the output folder.
  run = runProgram({"-p", kMp3, "-o", out("flat"), "-j", "1", "-r", folder_.file("library")});
  EXPECT_EQ(run.status, 0) << run.err;
  // The library holds two files named "t.wav", and in a single folder the second one has to be
  // numbered.
  EXPECT_EQ(fileNamesIn(out("flat")), (std::set<std::string>{"t.MP3", "t-1.MP3"}));
}

// Slashes in the --name pattern make folders, while slashes inside a tag's value do not. The
// pattern gives the name without its extension, which the preset adds.
TEST_F(ConvertProgramTest, NamesOutputsByTheirTagsInFoldersItMakes) {
  // Tones tagged as a player would find them; the Ogg file keeps its tags on its stream.
  auto taggedTone = [&](const std::string& name, const std::string& tags) {
    std::string path = folder_.file("in/" + name);
    fs::create_directories(folder_.file("in"));
    // An empty result means ffmpeg reported no error, as its standard error is joined to the
    // output.
    EXPECT_EQ(testing_support::commandOutput(
                  "ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i sine=duration=1 " +
                  tags + " " + testing_support::shellQuoted(path) + " 2>&1"),
              "")
        << name;
    return path;
  };
  // These values need work before they fit the pattern: track "3/12" becomes "03" through
  // {track:02}, the date "1966-05-01" becomes the year 1966, and the colon in the title becomes
  // "_" under --safe-names. The title holds a blank and so has to be quoted for the shell.
  const std::string song =
      "-metadata artist=Nina -metadata album=Blue -metadata track=3/12 "
      "-metadata " +
      testing_support::shellQuoted("title=Lilac: Wine") + " -metadata date=1966-05-01";
  std::string first = taggedTone("a.mp3", song);
  // Same tags as the first file, so both ask for the same name and the later input gets "-1". It
  // also shows that tags are found in either format.
  std::string second = taggedTone("b.ogg", song);
  // The artist "../x" must become one folder called ".._x" inside the output folder, and the title
  // "a/b" the name "a_b". Album, year and track are missing here, which gives "Unknown Album",
  // "Unknown Year" and "00".
  std::string hostile = taggedTone("c.flac", "-metadata artist=../x -metadata title=a/b");
  // With no title tag the name falls back on that of the source file, "d".
  std::string untagged = taggedTone("d.wav", "");
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", "--name",
                               "{artist}/{album}/{year} {track:02} - {title}", "--safe-names",
                               "--lower-case-extension", first, second, hostile, untagged});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      slashed(linesOf(run.out)),
      slashed({startLine(4, out()), doneLine(first, out(), "Nina/Blue/1966 03 - Lilac_ Wine.mp3"),
               doneLine(second, out(), "Nina/Blue/1966 03 - Lilac_ Wine-1.mp3"),
               doneLine(hostile, out(), ".._x/Unknown Album/Unknown Year 00 - a_b.mp3"),
               doneLine(untagged, out(), "Unknown Artist/Unknown Album/Unknown Year 00 - d.mp3"),
               summary(4, 0, 0)}));
  std::set<std::string> tree;
  // The walk lists folders as well as files, so the comparison also proves that no additional
  // folder was made. Separators are made alike so that the same set holds on Windows.
  for (const auto& entry : fs::recursive_directory_iterator(out()))
    tree.insert(slashed(testing_support::pathText(fs::relative(entry.path(), out()))));
  EXPECT_EQ(tree, (std::set<std::string>{"Nina", "Nina/Blue", "Nina/Blue/1966 03 - Lilac_ Wine.mp3",
                                         "Nina/Blue/1966 03 - Lilac_ Wine-1.mp3", ".._x",
                                         ".._x/Unknown Album",
                                         ".._x/Unknown Album/Unknown Year 00 - a_b.mp3",
                                         "Unknown Artist", "Unknown Artist/Unknown Album",
                                         "Unknown Artist/Unknown Album/Unknown Year 00 - d.mp3"}));
}

TEST_F(ConvertProgramTest, EachPolicyForAnOutputThatExists) {
  // Two sources named alike in different folders whose name is taken, and two whose name is not.
  std::vector<std::string> inputs{tone("a/tone.wav"), tone("b/tone.wav"), tone("c/fresh.wav"),
                                  tone("d/fresh.wav")};
  // One --if-exists policy and the state of the output folder after a run with it. Every case
  // starts from a folder that holds just an old "tone.MP3".
  struct Case {
    const char* policy;
    std::vector<std::string> lines;  // the file's own, in input order; empty for a converted one
    std::set<std::string> names;
    const char* summary;
    bool oldKept;
  };
  for (const Case& c : {
           // The old file and the run's own outputs are treated differently. Under "skip" both
           // tones are skipped because "tone.MP3" was there before the run, but the second "fresh"
           // is numbered, since its name was taken by the run itself. Under "number" the tones
           // become "tone-1" and "tone-2".
           Case{"number",
                {},
                {"tone.MP3", "tone-1.MP3", "tone-2.MP3", "fresh.MP3", "fresh-1.MP3"},
                "4 converted, 0 failed, 0 skipped",
                true},
           Case{
               "skip",
               {inputs[0] + ": skipped, tone.MP3 exists", inputs[1] + ": skipped, tone.MP3 exists"},
               {"tone.MP3", "fresh.MP3", "fresh-1.MP3"},
               "2 converted, 0 failed, 2 skipped",
               true},
           // Another output of the run is never replaced: the second "tone" is numbered.
           Case{"overwrite",
                {},
                {"tone.MP3", "tone-1.MP3", "fresh.MP3", "fresh-1.MP3"},
                "4 converted, 0 failed, 0 skipped",
                false},
       }) {
    // Clears the outputs of the policy before, which would otherwise shift the numbers of this
    // one.
    fs::remove_all(out());
    fs::create_directories(out());
    std::ofstream(out("tone.MP3")) << "old";
    std::vector<std::string> arguments{"-p", kMp3, "-o", out(), "-j", "1", "--if-exists", c.policy};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    ProgramRun run = runProgram(arguments);
    // Skipping a file is not a failure, so the status is 0 under each policy.
    EXPECT_EQ(run.status, 0) << c.policy << run.err;
    std::vector<std::string> printed = linesOf(run.out);
    ASSERT_FALSE(printed.empty()) << c.policy;
    EXPECT_EQ(printed.back(), c.summary) << c.policy;
    for (const std::string& line : c.lines) {
      EXPECT_NE(std::find(printed.begin(), printed.end(), line), printed.end())
          << c.policy << ": " << line << "\n"
          << run.out;
    }
    EXPECT_EQ(fileNamesIn(out()), c.names) << c.policy;
    // The old file holds "old", 3 bytes. Comparing the two truth values checks both directions: it
    // must still be there under "number" and "skip", and must be gone under "overwrite".
    EXPECT_EQ(fs::file_size(out("tone.MP3")) == 3u, c.oldKept) << c.policy;
    if (!c.oldKept) {
      EXPECT_EQ(codecOf(out("tone.MP3")), "mp3\n");
    }
  }
  // Overwriting again replaces the same files rather than adding numbered ones.
  std::vector<std::string> again{"-p", kMp3, "-o", out(), "-j", "1", "--if-exists=overwrite"};
  // This run relies on "overwrite" being the last case of the loop, whose four outputs are still
  // in the folder. "tone-1.MP3" is now an old file as well, so the second tone may replace it
  // instead of moving on to "tone-2".
  again.insert(again.end(), inputs.begin(), inputs.end());
  EXPECT_EQ(runProgram(again).status, 0);
  EXPECT_EQ(fileNamesIn(out()),
            (std::set<std::string>{"tone.MP3", "tone-1.MP3", "fresh.MP3", "fresh-1.MP3"}));
}

TEST_F(ConvertProgramTest, OverwriteNeverReplacesAnInput) {
  // Each case in a folder of its own: "out" is the output folder, "out/x.WAV" the file whose
  // name the first output would take.
  struct Case {
    const char* name;
    // Makes the inputs below `root` and gives them in the order they are listed.
    std::function<std::vector<std::string>(const std::string& root)> inputs;
    // Left without a value where the names depend on the file system; then only the contents of
    // the inputs are checked.
    std::optional<std::set<std::string>> outputs;  // what "out" holds afterwards
  };
  // The extension is in upper case because preset 7 writes "x.WAV": the input has to stand at
  // exactly the name the output would get.
  auto inOut = [this](const std::string& root) { return tone(root + "/out/x.WAV"); };
  // The untouched input and the output that was numbered to avoid it.
  const std::set<std::string> numbered{"x.WAV", "x-1.WAV"};
  const std::vector<Case> cases{
      {"the input stands at the name",
       [&](const std::string& root) { return std::vector<std::string>{inOut(root)}; }, numbered},
#ifndef _WIN32
      // Wine makes no symbolic links (Windows makes them only with a privilege).
      {"through a symbolic link",
       [&](const std::string& root) {
         // The path given is "in/x.WAV", yet the file behind it is "out/x.WAV". Comparing the
         // paths as text would not show that the output would replace its own source.
         fs::create_directories(folder_.file(root + "/in"));
         fs::create_symlink(inOut(root), folder_.file(root + "/in/x.WAV"));
         return std::vector<std::string>{folder_.file(root + "/in/x.WAV")};
       },
       numbered},
#endif
      {"through a hard link",
       [&](const std::string& root) {
         // With a hard link there is nothing to follow: both names belong to the same file on
         // equal terms, and only the identity of the file tells that they are one.
         fs::create_directories(folder_.file(root + "/in"));
         fs::create_hard_link(inOut(root), folder_.file(root + "/in/x.WAV"));
         return std::vector<std::string>{folder_.file(root + "/in/x.WAV")};
       },
       numbered},
      {"another input listed first",
       [&](const std::string& root) {
         // The first input would take "x.WAV", which is an input that comes later in the list. The
         // names of outputs therefore have to be chosen with the full list of inputs in view, not
         // just those already handled.
         return std::vector<std::string>{tone(root + "/b/x.wav"), inOut(root)};
       },
       std::set<std::string>{"x.WAV", "x-1.WAV", "x-2.WAV"}},
      {"another input listed later",
       [&](const std::string& root) {
         // The reverse order: the input in the output folder is converted first, and its file must
         // still be spared when the second one asks for "x.WAV".
         return std::vector<std::string>{inOut(root), tone(root + "/b/x.wav")};
       },
       std::set<std::string>{"x.WAV", "x-1.WAV", "x-2.WAV"}},
      // One file or two, as the file system folds letter case or not: never the input replaced.
      {"a letter-case variant",
       [&](const std::string& root) { return std::vector<std::string>{tone(root + "/out/x.wav")}; },
       std::nullopt},
  };
  // Each case gets a folder of its own, "case0", "case1" and so on, so that files of one cannot
  // take names in another.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = "case" + std::to_string(number++);
    const std::vector<std::string> inputs = c.inputs(root);
    std::map<std::string, std::string> before;
    // The contents are kept before the run and compared byte for byte after it. The run converts
    // WAV to WAV, so a replaced input could still look like a sound file; the name or type alone
    // would prove nothing.
    for (const std::string& input : inputs) before[input] = testing_support::fileContent(input);

    std::vector<std::string> arguments{
        "-p", "7", "-j", "1", "-o", folder_.file(root + "/out"), "--if-exists", "overwrite"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    ProgramRun run = runProgram(arguments);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    for (const std::string& input : inputs)
      EXPECT_EQ(testing_support::fileContent(input), before[input]) << input;
    if (c.outputs) {
      EXPECT_EQ(fileNamesIn(folder_.file(root + "/out")), *c.outputs) << run.out;
    }
  }
}

// "--if-exists overwrite" gives leave to replace the old file with a finished output only. Until
// then the old file has to stay in place.
TEST_F(ConvertProgramTest, OverwriteLeavesTheFileWhenTheConversionFails) {
  // A conversion that fails half way leaves the file it was to replace as it was.
  std::string failing = tone("failing.wav");
  std::ofstream(failing, std::ios::app)
      << "\nduration=2\nsteps=2\nexit=1\nreason=Error while decoding stream #0:0\n";
  fs::create_directories(out());
  std::ofstream(out("failing.MP3")) << "old";
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "--if-exists", "overwrite", failing},
                              besideFakeEncoder(folder_));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{startLine(1, out()),
                                      failing + ": ERROR: Error while decoding stream #0:0",
                                      summary(0, 1, 0)}));
  // One name in the folder means that no partial output was left beside the old file.
  EXPECT_EQ(fileNamesIn(out()), (std::set<std::string>{"failing.MP3"}));
  // Still the 3 bytes of "old".
  EXPECT_EQ(fs::file_size(out("failing.MP3")), 3u);
}

// A source that ends early is a case between success and failure: its output is kept and counted
// as converted, but its line says where the sound ended, the summary counts it and the exit status
// is 1.
TEST_F(ConvertProgramTest, ASourceShorterThanItSaysConvertsWithAWarning) {
  // A FLAC cut short: its header still says 42 seconds.
  const std::string whole = tone("whole.flac", 42);
  const std::string cut = folder_.file("cut.flac");
  {
    std::ifstream in(whole, std::ios::binary);
    // The encoded tone has to be longer than these 200000 bytes. If it were shorter, the read
    // would stop early and the rest would stay zero, which leaves a padded file instead of a cut
    // one.
    std::string bytes(200000, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(cut, std::ios::binary) << bytes;
  }
  const std::string fine = tone("fine.wav");
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", cut, fine});
  EXPECT_EQ(run.status, 1) << run.err;
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_EQ(lines[0], startLine(2, out()));
  // Where the sound ends depends on how far the tone was compressed, so any second from 00 to 39
  // is accepted. The length of 42 comes from the header and must be exact.
  EXPECT_TRUE(std::regex_match(
      lines[1],
      std::regex(".*cut\\.MP3: done \\(.*\\), but the source ended at 00:00:[0-3][0-9] of "
                 "00:00:42")))
      << lines[1];
  EXPECT_EQ(lines[2], doneLine(fine, out(), "fine.MP3"));
  EXPECT_EQ(lines[3], summary(2, 0, 0) + ", 1 source ended early");
}

TEST_F(ConvertProgramTest, AFolderWithoutRecursiveIsRefused) {
  std::string library = folder_.file("library");
  // Making the tone also creates the folder "library", which has to exist for the program to see
  // that it is a folder. The good file is listed first, and still nothing is converted: the inputs
  // are checked before work begins.
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), tone("library/a.wav"), library});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(library + " is a folder; use -r to convert the files in it"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(out()));
}

#ifndef _WIN32
// Signals and terminals are Linux's; scripts/windows-test stops the Windows program with Ctrl+C
// in a console.
TEST_F(ConvertProgramTest, CtrlCStopsEveryEncoderAndLeavesNoPartialFiles) {
  // Two jobs and three files, so one file is still waiting when the signal comes. The tones last
  // 300 seconds to keep both encoders busy until then.
  std::vector<std::string> arguments{"-p", kMp3, "-o", out(), "-j", "2"};
  for (std::string name : {"long1.wav", "long2.wav", "long3.wav"})
    arguments.push_back(tone(name, 300));
  RunningProgram program(arguments);
  // Both encoders have begun writing.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for the partial files, as the final names do not appear while an encoder is at work. The
  // deadline keeps a program that never starts encoding from hanging the test.
  while (!(fs::exists(core::partialPathFor(out("long1.MP3"))) &&
           fs::exists(core::partialPathFor(out("long2.MP3")))) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(core::partialPathFor(out("long2.MP3"))));
  // The signal goes to the program alone and not to its encoders, so the program has to stop those
  // itself.
  kill(program.pid(), SIGINT);
  ProgramRun run = program.finish();

  // 130 is 128 plus 2, the number of SIGINT, as shells report a program that was interrupted.
  EXPECT_EQ(run.status, 130) << run.out << run.err;
  EXPECT_TRUE(fs::is_empty(out())) << run.out;
  // The stopped files in either order; after them, the count of those that never started.
  std::vector<std::string> printed = linesOf(run.out);
  ASSERT_EQ(printed.size(), 5u) << run.out;
  // Sorts just the two lines of the stopped files, which may come in either order. The size
  // assertion above makes sure that they are there.
  std::sort(printed.begin() + 1, printed.begin() + 3);
  EXPECT_EQ(printed,
            (std::vector<std::string>{startLine(3, out()), folder_.file("long1.wav") + ": stopped",
                                      folder_.file("long2.wav") + ": stopped", "1 file not started",
                                      summary(0, 0, 3)}));
  EXPECT_NE(run.err.find("interrupted: 0 of 3 files converted"), std::string::npos) << run.err;
}

// By default the waiting files are summed up in one line; with --verbose each has a line of its
// own, in input order. Either way all four count as skipped in the summary.
TEST_F(ConvertProgramTest, FilesAStopKeptFromStartingAreCountedOrListedWithVerbose) {
  // Two encoders that never end hold back the two files after them.
  std::vector<std::string> inputs;
  for (std::string name : {"held1.wav", "held2.wav", "waiting1.wav", "waiting2.wav"}) {
    inputs.push_back(folder_.file(name));
    ASSERT_TRUE(testing_support::writeStandInInput(inputs.back(),
                                                   "duration=100\nsteps=1\nreach=50\nhang=1\n"));
  }
  struct Case {
    std::vector<std::string> flags;
    std::vector<std::string> notStartedLines;
  };
  for (const Case& c :
       {Case{{}, {"2 files not started"}},
        Case{{"--verbose"}, {inputs[2] + ": not converted", inputs[3] + ": not converted"}}}) {
    SCOPED_TRACE(c.flags.empty() ? "without --verbose" : "with --verbose");
    // Starts without the folder, so that the partial files awaited below can only be those of this
    // run.
    fs::remove_all(out());
    std::vector<std::string> arguments{"-p", kMp3, "-o", out(), "-j", "2"};
    arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    RunningProgram running(arguments, besideFakeEncoder(folder_));
    // The signal must wait for both encoders. If it came sooner, a held file might not have
    // started, and the split into two stopped and two not started would no longer hold.
    ASSERT_TRUE(testing_support::waitFor([&] {
      return fs::exists(core::partialPathFor(out("held1.MP3"))) &&
             fs::exists(core::partialPathFor(out("held2.MP3")));
    }));
    kill(running.pid(), SIGINT);
    ProgramRun run = running.finish();
    EXPECT_EQ(run.status, 130) << run.err;

    std::vector<std::string> expected{startLine(4, out()), inputs[0] + ": stopped",
                                      inputs[1] + ": stopped"};
    // The expected output is 5 lines long without --verbose and 6 with it.
    expected.insert(expected.end(), c.notStartedLines.begin(), c.notStartedLines.end());
    expected.push_back(summary(0, 0, 4));
    std::vector<std::string> printed = linesOf(run.out);
    ASSERT_EQ(printed.size(), expected.size()) << run.out;
    std::sort(printed.begin() + 1, printed.begin() + 3);  // the stopped files in either order
    EXPECT_EQ(printed, expected);
  }
}

#endif

TEST_F(ConvertProgramTest, TwoJobsGiveTheSameOutputsAsOne) {
  // Three inputs share a base name: their names are handed out in input order, whichever encoder
  // starts first.
  std::vector<std::string> inputs{tone("a/x.wav", 3), tone("b/x.wav", 1), tone("c/y.wav", 2),
                                  tone("d/x.wav", 1)};
  // Index 0 holds the results of one job, index 1 those of two.
  std::map<std::string, std::string> codecsByJobs[2];
  std::set<std::string> linesByJobs[2];
  for (int jobs : {1, 2}) {
    std::string folder = out(std::to_string(jobs));
    std::vector<std::string> arguments{"-p", kMp3, "-o", folder, "-j", std::to_string(jobs)};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    ProgramRun run = runProgram(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& name : fileNamesIn(folder))
      codecsByJobs[jobs - 1][name] = codecOf(platform::joinPath(folder, name));
    std::vector<std::string> printed = linesOf(run.out);
    ASSERT_EQ(printed.size(), 6u) << run.out;
    EXPECT_EQ(printed.front(), startLine(4, folder));
    EXPECT_EQ(printed.back(), summary(4, 0, 0));
    // Everything from ": done" on is cut off, which leaves "input -> output". Collected in a set,
    // the lines compare alike in whatever order the files finished.
    for (std::size_t line = 1; line + 1 < printed.size(); ++line)
      linesByJobs[jobs - 1].insert(printed[line].substr(0, printed[line].find(": done")));
  }
  EXPECT_EQ(
      codecsByJobs[0],
      (std::map<std::string, std::string>{
          {"x.MP3", "mp3\n"}, {"x-1.MP3", "mp3\n"}, {"x-2.MP3", "mp3\n"}, {"y.MP3", "mp3\n"}}));
  EXPECT_EQ(codecsByJobs[1], codecsByJobs[0]);
  // Numbers follow the input order: a/x.wav gets "x", b/x.wav "x-1" and d/x.wav "x-2", while y.wav
  // does not count among them. The sources differ in length, so with two jobs a later file can be
  // finished before an earlier one.
  EXPECT_EQ(linesByJobs[0],
            (std::set<std::string>{inputs[0] + " -> x.MP3", inputs[1] + " -> x-1.MP3",
                                   inputs[2] + " -> y.MP3", inputs[3] + " -> x-2.MP3"}));
  EXPECT_EQ(linesByJobs[1], linesByJobs[0]);
}

TEST_F(ConvertProgramTest, OddFileNameConvertsAndKeepsItsBaseName) {
  // Quotes, blanks, a leading dash, a colon (ffmpeg's protocol mark) and non-ASCII letters; given
  // as a relative path after "--".
#ifdef _WIN32
  // Windows allows neither quotation marks nor colons in a file name.
  std::string name = "-odd 'quoted' it's ünïcödé 音乐";
#else
  std::string name = "-odd \"quoted\" it's: ünïcödé 音乐";
#endif
  // The tone is made in the folder that the run below has as its working folder, so the bare name
  // finds it. Without the "--" the leading dash would make the name look like options.
  tone(name + ".wav");
  ProgramRun run =
      runProgram({"-p", kMp3, "-o", "out", "--", name + ".wav"}, {.folder = folder_.path()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string output = out(name + ".MP3");
  // The string is UTF-8. u8path says so explicitly, which matters on Windows, where a plain narrow
  // string is read in another encoding.
  ASSERT_TRUE(fs::exists(fs::u8path(output))) << run.out << run.err;
  EXPECT_EQ(codecOf(output), "mp3\n");
  // The output folder was given as "out" but is printed in full, while the input is shown as
  // typed.
  EXPECT_EQ(slashed(run.out),
            slashed("Converting 1 file into " + out() + "/\n" + name + ".wav -> " + name +
                    ".MP3: done (" + core::sizeText(fs::file_size(fs::u8path(output)), "Kb") +
                    ")\n" + summary(1, 0, 0) + "\n"));
}

TEST_F(ConvertProgramTest, AnOutputFolderGivenRelativeOrFromHomeIsPrintedAndUsedInFull) {
  testing_support::TemporaryHome home;
  struct Case {
    const char* given;
    std::string full;
  } cases[] = {
      {"out/relative", out("relative")},
      {"./out/./dotted", out("dotted")},
      // Quoted, so the shell left the "~" to the program.
      {"~/Converted", home.path() + "/Converted"},
  };
  std::string input = tone("tone.wav");
  for (const Case& c : cases) {
    // The program runs in the test's folder, which is what the relative cases are resolved
    // against. The dots in "./out/./dotted" must be gone from the printed path.
    ProgramRun run = runProgram({"-p", kMp3, "-o", c.given, input}, {.folder = folder_.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string output = c.full + "/tone.MP3";
    ASSERT_TRUE(fs::exists(output)) << c.given << "\n" << run.out << run.err;
    EXPECT_EQ(slashed(run.out),
              slashed(startLine(1, c.full) + "\n" + doneLine(input, c.full, "tone.MP3") + "\n" +
                      summary(1, 0, 0) + "\n"));
    // Quiet says nothing but the summary.
    run = runProgram({"-q", "-p", kMp3, "-o", c.given, input}, {.folder = folder_.path()});
    // The second run finds "tone.MP3" in place and numbers its output, and even that is not
    // mentioned under -q.
    EXPECT_EQ(run.out, summary(1, 0, 0) + "\n") << c.given;
  }
  // If "~" were taken literally, a folder of that name would now stand in the working folder.
  EXPECT_FALSE(fs::exists(folder_.file("~")));
}

#ifndef _WIN32
// A pseudo-terminal is Linux's.
TEST_F(ConvertProgramTest, OnATerminalRunningLinesAreRedrawnInPlace) {
  std::string input = tone("tone.wav", 60);
  ProgramOptions terminal;
  // Output goes to a pseudo-terminal, which turns each "\n" into "\r\n"; the expected texts below
  // are written that way.
  terminal.terminalOutput = true;
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), input}, terminal);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string running = input + " -> tone.MP3: 0.00%";
  // Drawn as it starts with the overall line below it, then taken back up ("\x1b[2F"), cleared
  // and replaced by the last line; with every file done the overall line is gone.
  std::string expectedEnd =
      "\x1b[2F\x1b[J" + doneLine(input, out(), "tone.MP3") + "\r\n" + summary(1, 0, 0) + "\r\n";
  // Only the beginning and the end are compared. How often the lines are redrawn in between
  // depends on the speed of the machine.
  EXPECT_EQ(
      run.out.rfind(
          startLine(1, out()) + "\r\n\x1b[J" + running + "\r\nOverall: 0/1 files - 0%\r\n", 0),
      0u)
      << run.out;
  // Guards the subtraction below: both sizes are unsigned, so a short output would wrap round to a
  // huge position and make substr throw.
  ASSERT_GE(run.out.size(), expectedEnd.size());
  EXPECT_EQ(run.out.substr(run.out.size() - expectedEnd.size()), expectedEnd) << run.out;
}

TEST_F(ConvertProgramTest, OnATerminalTheOverallLineWeighsFilesByDuration) {
  // The stand-in encoder beside the program, slow enough for its percentages to be drawn.
  std::string shortFile = folder_.file("short.wav");
  std::string longFile = folder_.file("long.wav");
  // The durations are 10 and 30 seconds. When the short file is done, the run stands at 10 of 40,
  // which is 25%; counting files alone would give 50%.
  ASSERT_TRUE(
      testing_support::writeStandInInput(shortFile, "duration=10\nsteps=4\ninterval_ms=150\n"));
  ASSERT_TRUE(
      testing_support::writeStandInInput(longFile, "duration=30\nsteps=4\ninterval_ms=150\n"));
  ProgramOptions options = besideFakeEncoder(folder_);
  options.terminalOutput = true;
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", shortFile, longFile}, options);
  EXPECT_EQ(run.status, 0) << run.err;

  std::vector<std::string> overall;
  // Stops at the carriage return that the terminal puts before each line break, so each match is
  // one drawn line without its ending.
  const std::regex overallLine("Overall: [^\r]*");
  for (auto found = std::sregex_iterator(run.out.begin(), run.out.end(), overallLine);
       found != std::sregex_iterator(); ++found) {
    overall.push_back(found->str());
  }
  ASSERT_FALSE(overall.empty()) << run.out;
  EXPECT_EQ(overall.front(), "Overall: 0/2 files - 0%");
  // As the short file is done it is a quarter of the run (the long file's duration is known from
  // its probe by then), and with a rate there is a time left.
  const std::string shortDone = doneLine(shortFile, out(), "short.MP3") + "\r\n";
  const std::size_t afterShort = run.out.find(shortDone);
  ASSERT_NE(afterShort, std::string::npos) << run.out;
  // match_continuous ties the match to the first character after the short file's line, so the
  // overall line must follow at once. The seconds left depend on the speed of the run and are left
  // open.
  EXPECT_TRUE(std::regex_search(run.out.substr(afterShort + shortDone.size()),
                                std::regex("Overall: 1/2 files - 25% - [0-9]+ s left\r\n"),
                                std::regex_constants::match_continuous))
      << run.out;
  std::string expectedEnd =
      doneLine(longFile, out(), "long.MP3") + "\r\n" + summary(2, 0, 0) + "\r\n";
  ASSERT_GE(run.out.size(), expectedEnd.size());
  EXPECT_EQ(run.out.substr(run.out.size() - expectedEnd.size()), expectedEnd) << run.out;
}

TEST_F(ConvertProgramTest, OnATerminalAnInterruptedRunClearsItsOverallLine) {
  std::vector<std::string> arguments{"-p", kMp3, "-o", out(), "-j", "2"};
  for (std::string name : {"held1.wav", "held2.wav", "held3.wav"}) {
    arguments.push_back(folder_.file(name));
    ASSERT_TRUE(testing_support::writeStandInInput(arguments.back(),
                                                   "duration=100\nsteps=1\nreach=50\nhang=1\n"));
  }
  ProgramOptions options = besideFakeEncoder(folder_);
  options.terminalOutput = true;
  RunningProgram running(arguments, options);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(fs::exists(core::partialPathFor(out("held1.MP3"))) &&
           fs::exists(core::partialPathFor(out("held2.MP3")))) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(core::partialPathFor(out("held2.MP3"))));
  kill(running.pid(), SIGINT);
  ProgramRun run = running.finish();
  EXPECT_EQ(run.status, 130) << run.err;
  // The last stopped file's line with the overall line below it, then that line taken back and
  // cleared before the summary.
  EXPECT_NE(run.out.find(": stopped\r\nOverall: 0/3 files - "), std::string::npos) << run.out;
  // The count of waiting files is printed above the overall line as well: the old overall line is
  // cleared, the count is written and the overall line is drawn again below it.
  EXPECT_NE(run.out.find("\x1b[J1 file not started\r\nOverall: 0/3 files - "), std::string::npos)
      << run.out;
  // One line up instead of two, because no running file is left on the screen and the overall line
  // is all there is to take back.
  const std::string cleared = "\x1b[1F\x1b[J" + summary(0, 0, 3) + "\r\n";
  ASSERT_GE(run.out.size(), cleared.size());
  EXPECT_EQ(run.out.substr(run.out.size() - cleared.size()), cleared) << run.out;
  EXPECT_TRUE(fs::is_empty(out()));
}

// Both spellings of the option are tried. A failure must still be shown, while the start line, the
// done lines and the drawing codes must not.
TEST_F(ConvertProgramTest, QuietPrintsOnlyTheFailuresAndTheSummary) {
  // On a terminal, where percentages would otherwise be drawn.
  std::string text = folder_.write("notes.txt", "not a sound\n");
  std::string good = tone("good.wav", 20);
  ProgramOptions terminal;
  terminal.terminalOutput = true;
  for (const char* quiet : {"-q", "--quiet"}) {
    ProgramRun run =
        runProgram({quiet, "-p", "mp3", "-o", out(quiet), "-j", "1", good, text}, terminal);
    EXPECT_EQ(run.status, 1);
    // The full output is compared, so a single escape code or percentage would fail the test.
    EXPECT_EQ(run.out, text + ": ERROR: " + text +
                           ": Invalid data found when processing input\r\n" + summary(1, 1, 0) +
                           "\r\n");
    EXPECT_EQ(run.err, "");
    // Shows that the good file was converted, and that its absence from the output is due to the
    // option.
    EXPECT_TRUE(fs::exists(out(std::string(quiet) + "/good.MP3")));
  }
}
#endif

}  // namespace
}  // namespace cli
