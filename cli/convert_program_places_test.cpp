// The built tarnvox-convert writing each output beside its source and moving converted sources to
// the Trash of a temporary home: the real ffmpeg, and the stand-in encoder where a run has to
// fail or hang.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>

#include "convert_program_fixture.h"
#include "core/encoder_output.h"
#include "core/output_reservation.h"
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
using testing_support::fileContent;
using testing_support::fileNamesIn;
using testing_support::linesOf;

// gtest builds a new fixture for each test, so each one starts with its own home and an empty
// Trash.
class ConvertProgramPlaces : public cli_testing::ConvertProgramFixture {
 protected:
  // The run works in the test's folder, so that inputs are named as a user types them there.
  ProgramOptions inFolder(ProgramOptions options = {}) {
    // Only the folder is replaced; whatever else the caller set in `options` stays.
    options.folder = folder_.path();
    return options;
  }
  // A converted file's line: the input named from the test's folder, the output as shown, which
  // lies in `folder` below the test's folder.
  std::string doneLine(const std::string& input, const std::string& output,
                       const std::string& folder = "") const {
    // The size is read from the disk, so call this after the run: file_size throws when the output
    // is missing. `folder` serves only to find the file and is not printed: for ("a/x.wav",
    // "x.MP3", "out/") the size comes from out/x.MP3, while the line reads "a/x.wav -> x.MP3".
    return input + " -> " + output + ": done (" +
           core::sizeText(fs::file_size(folder_.file(folder + output)), "Kb") + ")";
  }
  // Without a name, the folder that holds the trashed files.
  std::string trashed(const std::string& name = "") const {
    return home_.path() + "/.local/share/Trash/files" + (name.empty() ? "" : "/" + name);
  }
  // The Trash keeps a .trashinfo file for each trashed file, under the name the file has in the
  // Trash, which may differ from its old one.
  std::string trashInfo(const std::string& name) const {
    return fileContent(home_.path() + "/.local/share/Trash/info/" + name + ".trashinfo");
  }

  testing_support::TemporaryHome home_;
};

// Both x.wav files give an x.MP3 without a number, since they land in different folders. Only
// y.wav meets a name that is taken.
TEST_F(ConvertProgramPlaces, EachOutputGoesBesideItsSourceInEveryFolder) {
  tone("a/x.wav");
  tone("b/x.wav");
  tone("b/y.wav");
  folder_.write("b/y.MP3", "the user's own");

  // With one job the lines come in the order of the arguments, which the exact comparison below
  // needs. "./b/y.wav" is spelt so to show that the output is named the same way as its input.
  ProgramRun run = runProgram(
      {"-p", "mp3", "--beside-source", "-j", "1", "a/x.wav", "b/x.wav", "./b/y.wav"}, inFolder());

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{
                "Converting 3 files, each beside its source", doneLine("a/x.wav", "a/x.MP3"),
                doneLine("b/x.wav", "b/x.MP3"), doneLine("./b/y.wav", "./b/y-1.MP3"),
                "3 converted, 0 failed, 0 skipped"}));
  EXPECT_EQ(fileNamesIn(folder_.file("a")), (std::set<std::string>{"x.wav", "x.MP3"}));
  EXPECT_EQ(fileNamesIn(folder_.file("b")),
            (std::set<std::string>{"x.wav", "x.MP3", "y.wav", "y.MP3", "y-1.MP3"}));
  EXPECT_EQ(fileContent(folder_.file("b/y.MP3")), "the user's own");
  // Nothing went to the working folder, the output folder's default.
  EXPECT_EQ(fileNamesIn(folder_.path()), (std::set<std::string>{"a", "b"}));
  // Nothing was trashed unasked.
  EXPECT_FALSE(fs::exists(trashed()));
}

// Converting WAV to WAV with a lower-case extension beside the source would give the source's very
// own name. Even "overwrite" must then take a number, and "skip" must still convert.
TEST_F(ConvertProgramPlaces, AnOutputNeverTakesItsSourcesNameWhateverTheIfExistsChoice) {
  tone("w/song.wav");
  for (const char* ifExists : {"number", "skip", "overwrite"}) {
    // Read before the run, to be compared with what is there after it.
    const std::string source = fileContent(folder_.file("w/song.wav"));
    ProgramRun run = runProgram({"-p", "wav", "--lower-case-extension", "--beside-source",
                                 "--if-exists", ifExists, "w/song.wav"},
                                inFolder());
    EXPECT_EQ(run.status, 0) << ifExists << run.out << run.err;
    EXPECT_EQ(linesOf(run.out).at(1), doneLine("w/song.wav", "w/song-1.wav")) << ifExists;
    EXPECT_EQ(fileContent(folder_.file("w/song.wav")), source) << ifExists;
    // Each round must find the folder as the first one did; left in place, song-1.wav would
    // already be taken in the next.
    fs::remove(folder_.file("w/song-1.wav"));
  }
}

TEST_F(ConvertProgramPlaces, ConvertedSourcesGoToTheTrashWithTheirPlaceAndAGoneOneFails) {
  tone("a/x.wav");
  tone("b/x.wav");
  // The same source twice: the second finds it in the Trash already.
  ProgramRun run = runProgram(
      {"-p", "mp3", "-o", out(), "--trash-originals", "-j", "1", "a/x.wav", "b/x.wav", "a/x.wav"},
      inFolder());

  // One failed row is enough for exit status 1, although the other two converted.
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  const std::vector<std::string> printed = linesOf(run.out);
  // Stops the test here if a line is missing, because the checks below index into the list.
  ASSERT_EQ(printed.size(), 5u) << run.out;
  EXPECT_EQ(printed[1], doneLine("a/x.wav", "x.MP3", "out/"));
  EXPECT_EQ(printed[2], doneLine("b/x.wav", "x-1.MP3", "out/"));
  // With one job the first row has ended, and its source has gone to the Trash, before this one
  // starts.
  EXPECT_TRUE(printed[3].starts_with("a/x.wav: ERROR: ")) << printed[3];
  EXPECT_NE(printed[3].find("No such file or directory"), std::string::npos) << printed[3];
  EXPECT_EQ(printed[4], "2 converted, 1 failed, 0 skipped");

  // The failed third row leaves no output and no partial file.
  EXPECT_EQ(fileNamesIn(out()), (std::set<std::string>{"x.MP3", "x-1.MP3"}));
  EXPECT_FALSE(fs::exists(folder_.file("a/x.wav")));
  EXPECT_FALSE(fs::exists(folder_.file("b/x.wav")));
  // Both sources are called x.wav, so the second gets a number in the Trash instead of replacing
  // the first.
  EXPECT_EQ(fileNamesIn(trashed()), (std::set<std::string>{"x.wav", "x.2.wav"}));
  // The time of the run is not known beforehand, so only the form of the date is checked.
  const std::regex date("DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\n");
  // Each info file must lead back to the right source: x.2.wav came from b/, not a/. The path is
  // the full one, although the inputs were given relative to the test's folder.
  for (const auto& [name, from] : {std::pair{"x.wav", "a/x.wav"}, {"x.2.wav", "b/x.wav"}}) {
    const std::string info = trashInfo(name);
    EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + folder_.file(from) + "\n")) << info;
    EXPECT_TRUE(std::regex_search(info, date)) << info;
  }
}

TEST_F(ConvertProgramPlaces, OnlyARowThatConvertedLosesItsSource) {
  // With the stand-in encoder, one file at a time: one fails, one is skipped (its output exists),
  // one converts, and the last hangs until the run is stopped, so that every other row has ended
  // once it runs.
  const std::vector<std::pair<std::string, std::string>> behaviours = {
      {"failing.wav", "duration=2\nsteps=2\nexit=1\nreason=Error while decoding stream #0:0\n"},
      {"skipped.wav", "duration=2\nsteps=2\n"},
      {"good.wav", "duration=2\nsteps=2\n"},
      {"hanging.wav", "duration=2\nsteps=1\nreach=1\nhang=1\n"},
  };
  // "-j 1" keeps the rows in order, so the hanging one comes last, and "--if-exists skip" is what
  // makes skipped.wav a skipped row.
  std::vector<std::string> arguments{
      "-p", "mp3", "--beside-source", "--trash-originals", "--if-exists", "skip", "-j", "1"};
  fs::create_directories(folder_.file("in"));
  for (const auto& [name, behaviour] : behaviours) {
    ASSERT_TRUE(testing_support::writeStandInInput(folder_.file("in/" + name), behaviour));
    arguments.push_back(folder_.file("in/" + name));
  }
  folder_.write("in/skipped.MP3", "exists");
  RunningProgram program(arguments, besideFakeEncoder(folder_));
  // The partial file of the hanging row shows that the three rows before it are over. A signal
  // sent earlier could stop one of those instead.
  ASSERT_TRUE(testing_support::waitFor(
      [&] { return fs::exists(core::partialPathFor(folder_.file("in/hanging.MP3"))); }));
  kill(program.pid(), SIGINT);
  ProgramRun run = program.finish();

  // 128 plus 2, the number of SIGINT.
  EXPECT_EQ(run.status, 130) << run.out << run.err;
  // The stopped row counts as skipped, together with the one whose output existed.
  EXPECT_NE(run.out.find("1 converted, 1 failed, 2 skipped"), std::string::npos) << run.out;
  EXPECT_EQ(fileNamesIn(trashed()), std::set<std::string>{"good.wav"});
  // good.wav alone is gone from the folder, and the stopped row's partial file has been removed.
  EXPECT_EQ(fileNamesIn(folder_.file("in")),
            (std::set<std::string>{"good.MP3", "failing.wav", "skipped.wav", "skipped.MP3",
                                   "hanging.wav"}));
}

TEST_F(ConvertProgramPlaces, ASourceThatCannotGoToTheTrashStaysAndItsLineSaysWhy) {
  tone("x.wav");
  tone("y.wav");
  // A file where the Trash's folder would be.
  const std::string notAFolder = folder_.write("data", "");
  // XDG_DATA_HOME takes the place of ~/.local/share, so the Trash would have to be made below a
  // plain file, which the system refuses with "Not a directory". The variable lasts until the end
  // of the test.
  testing_support::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", notAFolder);
  const std::string reason =
      "original kept: cannot make the folder " + notAFolder + "/Trash: Not a directory";

  ProgramRun run = runProgram(
      {"-p", "mp3", "-o", "out", "--trash-originals", "-j", "1", "x.wav", "y.wav"}, inFolder());

  // A source that could not be trashed is no failure: the conversion itself is done and its output
  // stays.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{"Converting 2 files into " + out() + "/",
                                      doneLine("x.wav", "x.MP3", "out/") + "; " + reason,
                                      doneLine("y.wav", "y.MP3", "out/") + "; " + reason,
                                      "2 converted, 0 failed, 0 skipped"}));
  EXPECT_TRUE(fs::exists(folder_.file("x.wav")));
  EXPECT_TRUE(fs::exists(folder_.file("y.wav")));
  EXPECT_EQ(fileNamesIn(out()), (std::set<std::string>{"x.MP3", "y.MP3"}));

  // Quiet, a kept source is still said, on a line of its own.
  run =
      runProgram({"-q", "-p", "mp3", "-o", "out", "--trash-originals", "-j", "1", "x.wav", "y.wav"},
                 inFolder());
  EXPECT_EQ(run.status, 0) << run.err;
  // --quiet drops the heading and the "done" lines but keeps the totals.
  EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{"x.wav: " + reason, "y.wav: " + reason,
                                                        "2 converted, 0 failed, 0 skipped"}));
}

TEST_F(ConvertProgramPlaces, BesideSourceTakesNoOutputFolderNorKeptStructure) {
  const std::string input = tone("x.wav");
  // -o is given once before and once after --beside-source, so the refusal must not depend on the
  // order of the options.
  for (const auto& [arguments, message] :
       {std::pair<std::vector<std::string>, std::string>{
            {"-p", "mp3", "--beside-source", "-o", out(), input},
            "--beside-source puts each output in its file's own folder; it takes no -o"},
        {{"-p", "mp3", "-o", out(), "--beside-source", input},
         "--beside-source puts each output in its file's own folder; it takes no -o"},
        {{"-p", "mp3", "-r", "--keep-structure", "--beside-source", folder_.path()},
         "--keep-structure has no folder structure to keep with --beside-source"}}) {
    ProgramRun run = runProgram(arguments);
    // 2 is kBadArguments, where a failed conversion would give 1.
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
  }
  // The arguments are refused before any work: there is no output, nor even the output folder.
  EXPECT_EQ(fileNamesIn(folder_.path()), std::set<std::string>{"x.wav"});
}

}  // namespace
}  // namespace cli
