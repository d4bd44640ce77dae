// The built tarnvox-convert, run on generated tones with the real ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "convert_program_fixture.h"
#include "core/encoder_output.h"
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

constexpr const char* kMp3 = "MP3 CD Quality(128 Kbps)";

// What ffprobe says of a file's first stream: its codec.
std::string codecOf(const std::string& path) {
  return testing_support::commandOutput(
      "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 " +
      testing_support::shellQuoted(path));
}

std::string doneLine(const std::string& input, const std::string& output) {
  return input + " -> " + output + ": done (" + core::sizeText(fs::file_size(output), "Kb") + ")";
}

std::string summary(int converted, int failed, int skipped) {
  return std::to_string(converted) + " converted, " + std::to_string(failed) + " failed, " +
         std::to_string(skipped) + " skipped";
}

using ConvertProgramTest = cli_testing::ConvertProgramFixture;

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
    ASSERT_EQ(presets.size(), listing.count);
    EXPECT_EQ(presets.front(), " 1  mp3      MP3 CD Quality(128 Kbps)");
    EXPECT_EQ(presets[1], " 2  mp3-160  MP3 High Quality(160 Kbps)");
    EXPECT_EQ(presets.back(), listing.last);
  }
}

TEST_F(ConvertProgramTest, HelpAndVersionNeedNothingElse) {
  ProgramRun help = runProgram({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tarnvox-convert -p PRESET [-o FOLDER] [-j JOBS] [-q] [-r "
                           "[--keep-structure]]\n                       [--if-exists "
                           "number|skip|overwrite] [--] FILE...\n",
                           0),
            0u)
      << help.out;

  ProgramRun version = runProgram({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("tarnvox-convert ") + TARNVOX_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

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
    ASSERT_TRUE(fs::exists(output)) << run.out << run.err;
    EXPECT_EQ(run.out, doneLine(input, output) + "\n" + summary(1, 0, 0) + "\n");
    EXPECT_EQ(codecOf(output), target.codec);
  }
}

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

TEST_F(ConvertProgramTest, NumbersTheOutputPastExistingFiles) {
  fs::create_directories(out());
  std::ofstream(out("tone.MP3")) << "keep";
  std::ofstream(out("tone-1.MP3")) << "keep too";
  std::string input = tone("tone.wav");
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), input});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, doneLine(input, out("tone-2.MP3")) + "\n" + summary(1, 0, 0) + "\n");
  EXPECT_EQ(fs::file_size(out("tone.MP3")), 4u);
  EXPECT_EQ(fs::file_size(out("tone-1.MP3")), 8u);
}

TEST_F(ConvertProgramTest, BadArgumentsAreRefusedWithAPointerToHelp) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  std::string input = tone("tone.wav");
  for (const Case& bad : {
           Case{{"-p", "mp4", "-o", out(), input}, "unknown preset \"mp4\""},
           Case{{"-p", "0", "-o", out(), input}, "no preset has the number 0"},
           Case{{"-p", kMp3, "-o", out()}, "no files to convert"},
           Case{{"-o", out(), input}, "no preset given"},
           Case{{"-p", kMp3, "-j", "0", input}, "-j needs a whole number of at least 1, not \"0\""},
           Case{{"-p", kMp3, "--fast", input}, "unknown option \"--fast\""},
           Case{{"-p"}, "option -p needs a value"},
           Case{{"-p", kMp3, "--if-exists", "sometimes", input},
                "--if-exists takes number, skip or overwrite, not \"sometimes\""},
           Case{{"-p", kMp3, "--if-exists"}, "option --if-exists needs a value"},
           Case{{"-p", kMp3, "--keep-structure", input}, "--keep-structure goes with -r"},
       }) {
    ProgramRun run = runProgram(bad.arguments);
    EXPECT_EQ(run.status, 2) << bad.message;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Try 'tarnvox-convert --help'"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(ConvertProgramTest, FileThatIsNotMediaFailsAloneWithTheReason) {
  std::string text = folder_.write("notes.txt", "not a sound\n");
  std::string first = tone("first.wav");
  std::string last = tone("last.wav");
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", first, text, last});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{
                doneLine(first, out("first.MP3")),
                text + ": ERROR: " + text + ": Invalid data found when processing input",
                doneLine(last, out("last.MP3")), summary(2, 1, 0)}));
  EXPECT_EQ(run.err, "");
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
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), summary(1, 1, 0));
  printed.pop_back();
  std::sort(printed.begin(), printed.end());
  EXPECT_EQ(printed,
            (std::vector<std::string>{failing + ": ERROR: Error while decoding stream #0:0",
                                      doneLine(good, out("good.MP3"))}));
  EXPECT_EQ(fileNamesIn(out()), std::set<std::string>{"good.MP3"});
}

TEST_F(ConvertProgramTest, RecursiveTakesTheAudioFilesOfAWholeTreeInPathOrder) {
  std::string first = tone("library/Artist A/x.wav");
  std::string second = tone("library/Artist B/1.wav");
  std::string third = tone("library/Artist B/2.wav");
  tone("library/.hidden/h.wav");
  tone("library/Artist B/.h.wav");
  EXPECT_EQ(testing_support::commandOutput(
                "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=32x32 -frames:v 1 " +
                testing_support::shellQuoted(folder_.file("library/Artist B/cover.jpg")) + " 2>&1"),
            "");
  folder_.write("library/Artist B/album.cue", "FILE \"1.wav\" WAVE\n");
  fs::create_directories(folder_.file("library/Artist C"));

  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", "-r", folder_.file("library")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{doneLine(first, out("x.MP3")), doneLine(second, out("1.MP3")),
                                      doneLine(third, out("2.MP3")),
                                      "3 converted, 0 failed, 0 skipped"}));
  EXPECT_EQ(fileNamesIn(out()), (std::set<std::string>{"x.MP3", "1.MP3", "2.MP3"}));

  // A folder that holds no sound is named, and with nothing else to do that is a failure.
  std::string silent = folder_.file("library/Artist C");
  run = runProgram({"-p", kMp3, "-o", out("silent"), "-r", silent});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tarnvox-convert: no audio files in " + silent + "\n");
  EXPECT_FALSE(fs::exists(out("silent")));
}

TEST_F(ConvertProgramTest, KeepStructureMirrorsEachFolderGivenBelowItsOwnName) {
  std::string first = tone("library/Artist/Album 1/t.wav");
  std::string second = tone("library/Artist/Album 2/t.wav");
  std::string live = tone("other/Live/t.wav");
  std::string single = tone("single/t.wav");
  // Numbering counts within the folder the output goes to.
  fs::create_directories(out("Artist/Album 1"));
  std::ofstream(out("Artist/Album 1/t.MP3")) << "keep";

  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", "-r", "--keep-structure",
                               folder_.file("library/Artist/"), folder_.file("other"), single});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{doneLine(first, out("Artist/Album 1/t-1.MP3")),
                                      doneLine(second, out("Artist/Album 2/t.MP3")),
                                      doneLine(live, out("other/Live/t.MP3")),
                                      doneLine(single, out("t.MP3")), summary(4, 0, 0)}));
  EXPECT_EQ(fs::file_size(out("Artist/Album 1/t.MP3")), 4u);

  // Without it, the same names share the output folder.
  run = runProgram({"-p", kMp3, "-o", out("flat"), "-j", "1", "-r", folder_.file("library")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fileNamesIn(out("flat")), (std::set<std::string>{"t.MP3", "t-1.MP3"}));
}

TEST_F(ConvertProgramTest, EachPolicyForAnOutputThatExists) {
  // Two sources named alike in different folders whose name is taken, and two whose name is not.
  std::vector<std::string> inputs{tone("a/tone.wav"), tone("b/tone.wav"), tone("c/fresh.wav"),
                                  tone("d/fresh.wav")};
  struct Case {
    const char* policy;
    std::vector<std::string> lines;  // the file's own, in input order; empty for a converted one
    std::set<std::string> names;
    const char* summary;
    bool oldKept;
  };
  for (const Case& c : {
           Case{"number",
                {},
                {"tone.MP3", "tone-1.MP3", "tone-2.MP3", "fresh.MP3", "fresh-1.MP3"},
                "4 converted, 0 failed, 0 skipped",
                true},
           Case{"skip",
                {inputs[0] + ": skipped, " + out("tone.MP3") + " exists",
                 inputs[1] + ": skipped, " + out("tone.MP3") + " exists"},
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
    fs::remove_all(out());
    fs::create_directories(out());
    std::ofstream(out("tone.MP3")) << "old";
    std::vector<std::string> arguments{"-p", kMp3, "-o", out(), "-j", "1", "--if-exists", c.policy};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    ProgramRun run = runProgram(arguments);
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
    EXPECT_EQ(fs::file_size(out("tone.MP3")) == 3u, c.oldKept) << c.policy;
    if (!c.oldKept) {
      EXPECT_EQ(codecOf(out("tone.MP3")), "mp3\n");
    }
  }
  // Overwriting again replaces the same files rather than adding numbered ones.
  std::vector<std::string> again{"-p", kMp3, "-o", out(), "-j", "1", "--if-exists=overwrite"};
  again.insert(again.end(), inputs.begin(), inputs.end());
  EXPECT_EQ(runProgram(again).status, 0);
  EXPECT_EQ(fileNamesIn(out()),
            (std::set<std::string>{"tone.MP3", "tone-1.MP3", "fresh.MP3", "fresh-1.MP3"}));
}

TEST_F(ConvertProgramTest, OverwriteSparesTheInputAndAFailedConversion) {
  // The input stands where its output would: the output is numbered, the input untouched.
  std::string input = tone("out/x.WAV");
  const auto inputSize = fs::file_size(input);
  ProgramRun run = runProgram({"-p", "7", "-o", out(), "--if-exists", "overwrite", input});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, doneLine(input, out("x-1.WAV")) + "\n" + summary(1, 0, 0) + "\n");
  EXPECT_EQ(fs::file_size(input), inputSize);

  // The same input named through a link is still the input: its name is never replaced.
  fs::create_directory(folder_.file("linked"));
  const std::string link = folder_.file("linked/x.WAV");
  fs::create_symlink(input, link);
  run = runProgram({"-p", "7", "-o", out(), "--if-exists", "overwrite", link});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, doneLine(link, out("x-1.WAV")) + "\n" + summary(1, 0, 0) + "\n");
  EXPECT_EQ(fs::file_size(input), inputSize);

  // A conversion that fails half way leaves the file it was to replace as it was.
  std::string failing = tone("failing.wav");
  std::ofstream(failing, std::ios::app)
      << "\nduration=2\nsteps=2\nexit=1\nreason=Error while decoding stream #0:0\n";
  std::ofstream(out("failing.MP3")) << "old";
  run = runProgram({"-p", kMp3, "-o", out(), "--if-exists", "overwrite", failing},
                   besideFakeEncoder(folder_));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{failing + ": ERROR: Error while decoding stream #0:0",
                                      summary(0, 1, 0)}));
  EXPECT_EQ(fileNamesIn(out()), (std::set<std::string>{"x.WAV", "x-1.WAV", "failing.MP3"}));
  EXPECT_EQ(fs::file_size(out("failing.MP3")), 3u);
}

TEST_F(ConvertProgramTest, AFolderWithoutRecursiveIsRefused) {
  std::string library = folder_.file("library");
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), tone("library/a.wav"), library});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(library + " is a folder; use -r to convert the files in it"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(ConvertProgramTest, CtrlCStopsEveryEncoderAndLeavesNoPartialFiles) {
  std::vector<std::string> arguments{"-p", kMp3, "-o", out(), "-j", "2"};
  for (std::string name : {"long1.wav", "long2.wav", "long3.wav"})
    arguments.push_back(tone(name, 300));
  RunningProgram program(arguments);
  // Both encoders have begun writing.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(fs::exists(out("long1.MP3")) && fs::exists(out("long2.MP3"))) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(out("long2.MP3")));
  kill(program.pid(), SIGINT);
  ProgramRun run = program.finish();

  EXPECT_EQ(run.status, 130) << run.out << run.err;
  EXPECT_TRUE(fs::is_empty(out())) << run.out;
  std::vector<std::string> printed = linesOf(run.out);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), summary(0, 0, 3));
  printed.pop_back();
  std::sort(printed.begin(), printed.end());
  // The file that never started gets its line too.
  EXPECT_EQ(printed, (std::vector<std::string>{folder_.file("long1.wav") + ": stopped",
                                               folder_.file("long2.wav") + ": stopped",
                                               folder_.file("long3.wav") + ": not converted"}));
  EXPECT_NE(run.err.find("interrupted: 0 of 3 files converted"), std::string::npos) << run.err;
}

TEST_F(ConvertProgramTest, TwoJobsGiveTheSameOutputsAsOne) {
  // Three inputs share a base name: their names are handed out in input order, whichever encoder
  // starts first.
  std::vector<std::string> inputs{tone("a/x.wav", 3), tone("b/x.wav", 1), tone("c/y.wav", 2),
                                  tone("d/x.wav", 1)};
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
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), summary(4, 0, 0));
    printed.pop_back();
    for (const std::string& line : printed) {
      std::string withoutFolder = line.substr(0, line.find(" -> ")) + " -> " +
                                  line.substr(line.find(folder) + folder.size() + 1);
      linesByJobs[jobs - 1].insert(withoutFolder.substr(0, withoutFolder.find(": done")));
    }
  }
  EXPECT_EQ(
      codecsByJobs[0],
      (std::map<std::string, std::string>{
          {"x.MP3", "mp3\n"}, {"x-1.MP3", "mp3\n"}, {"x-2.MP3", "mp3\n"}, {"y.MP3", "mp3\n"}}));
  EXPECT_EQ(codecsByJobs[1], codecsByJobs[0]);
  EXPECT_EQ(linesByJobs[0],
            (std::set<std::string>{inputs[0] + " -> x.MP3", inputs[1] + " -> x-1.MP3",
                                   inputs[2] + " -> y.MP3", inputs[3] + " -> x-2.MP3"}));
  EXPECT_EQ(linesByJobs[1], linesByJobs[0]);
}

TEST_F(ConvertProgramTest, OddFileNameConvertsAndKeepsItsBaseName) {
  // Quotes, blanks, a leading dash, a colon (ffmpeg's protocol mark) and non-ASCII letters; given
  // as a relative path after "--".
  std::string name = "-odd \"quoted\" it's: ünïcödé 音乐";
  tone(name + ".wav");
  ProgramRun run =
      runProgram({"-p", kMp3, "-o", "out", "--", name + ".wav"}, {.folder = folder_.path()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string output = out(name + ".MP3");
  ASSERT_TRUE(fs::exists(output)) << run.out << run.err;
  EXPECT_EQ(codecOf(output), "mp3\n");
  EXPECT_EQ(run.out, "Output folder: " + out() + "/\n" + name + ".wav -> " + output + ": done (" +
                         core::sizeText(fs::file_size(output), "Kb") + ")\n" + summary(1, 0, 0) +
                         "\n");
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
    ProgramRun run = runProgram({"-p", kMp3, "-o", c.given, input}, {.folder = folder_.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string output = c.full + "/tone.MP3";
    ASSERT_TRUE(fs::exists(output)) << c.given << "\n" << run.out << run.err;
    EXPECT_EQ(run.out, "Output folder: " + c.full + "/\n" + doneLine(input, output) + "\n" +
                           summary(1, 0, 0) + "\n");
    // Quiet says nothing but the summary.
    run = runProgram({"-q", "-p", kMp3, "-o", c.given, input}, {.folder = folder_.path()});
    EXPECT_EQ(run.out, summary(1, 0, 0) + "\n") << c.given;
  }
  EXPECT_FALSE(fs::exists(folder_.file("~")));
}

TEST_F(ConvertProgramTest, OnATerminalRunningLinesAreRedrawnInPlace) {
  std::string input = tone("tone.wav", 60);
  ProgramOptions terminal;
  terminal.terminalOutput = true;
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), input}, terminal);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string running = input + " -> " + out("tone.MP3") + ": 0.00%";
  // Drawn as it starts with the overall line below it, then taken back up ("\x1b[2F"), cleared
  // and replaced by the last line; with every file done the overall line is gone.
  std::string expectedEnd =
      "\x1b[2F\x1b[J" + doneLine(input, out("tone.MP3")) + "\r\n" + summary(1, 0, 0) + "\r\n";
  EXPECT_EQ(run.out.rfind("\x1b[J" + running + "\r\nOverall: 0/1 files - 0%\r\n", 0), 0u)
      << run.out;
  ASSERT_GE(run.out.size(), expectedEnd.size());
  EXPECT_EQ(run.out.substr(run.out.size() - expectedEnd.size()), expectedEnd) << run.out;
}

TEST_F(ConvertProgramTest, OnATerminalTheOverallLineWeighsFilesByDuration) {
  // The stand-in encoder beside the program, slow enough for its percentages to be drawn.
  std::string shortFile = folder_.file("short.wav");
  std::string longFile = folder_.file("long.wav");
  ASSERT_TRUE(
      testing_support::writeStandInInput(shortFile, "duration=10\nsteps=4\ninterval_ms=150\n"));
  ASSERT_TRUE(
      testing_support::writeStandInInput(longFile, "duration=30\nsteps=4\ninterval_ms=150\n"));
  ProgramOptions options = besideFakeEncoder(folder_);
  options.terminalOutput = true;
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", shortFile, longFile}, options);
  EXPECT_EQ(run.status, 0) << run.err;

  std::vector<std::string> overall;
  const std::regex overallLine("Overall: [^\r]*");
  for (auto found = std::sregex_iterator(run.out.begin(), run.out.end(), overallLine);
       found != std::sregex_iterator(); ++found) {
    overall.push_back(found->str());
  }
  ASSERT_FALSE(overall.empty()) << run.out;
  EXPECT_EQ(overall.front(), "Overall: 0/2 files - 0%");
  // As the short file is done it is a quarter of the run (the long file's duration is known from
  // its probe by then), and with a rate there is a time left.
  const std::string shortDone = doneLine(shortFile, out("short.MP3")) + "\r\n";
  const std::size_t afterShort = run.out.find(shortDone);
  ASSERT_NE(afterShort, std::string::npos) << run.out;
  EXPECT_TRUE(std::regex_search(run.out.substr(afterShort + shortDone.size()),
                                std::regex("Overall: 1/2 files - 25% - [0-9]+ s left\r\n"),
                                std::regex_constants::match_continuous))
      << run.out;
  std::string expectedEnd =
      doneLine(longFile, out("long.MP3")) + "\r\n" + summary(2, 0, 0) + "\r\n";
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
  while (!(fs::exists(out("held1.MP3")) && fs::exists(out("held2.MP3"))) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(out("held2.MP3")));
  kill(running.pid(), SIGINT);
  ProgramRun run = running.finish();
  EXPECT_EQ(run.status, 130) << run.err;
  // The last stopped file's line with the overall line below it, then that line taken back and
  // cleared before the summary.
  EXPECT_NE(run.out.find(": stopped\r\nOverall: 0/3 files - "), std::string::npos) << run.out;
  const std::string cleared = "\x1b[1F\x1b[J" + summary(0, 0, 3) + "\r\n";
  ASSERT_GE(run.out.size(), cleared.size());
  EXPECT_EQ(run.out.substr(run.out.size() - cleared.size()), cleared) << run.out;
  EXPECT_TRUE(fs::is_empty(out()));
}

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
    EXPECT_EQ(run.out, text + ": ERROR: " + text +
                           ": Invalid data found when processing input\r\n" + summary(1, 1, 0) +
                           "\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(out(std::string(quiet) + "/good.MP3")));
  }
}

}  // namespace
}  // namespace cli
