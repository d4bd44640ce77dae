// tarnvox-convert never loses or fakes a result: runs sharing a folder, signals, inputs that never
// answer, a missing ffmpeg, hostile names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "convert_program_fixture.h"
#include "core/encoder_output.h"
#include "program_run.h"
#include "test_support.h"

namespace cli {
namespace {

namespace fs = std::filesystem;
using cli_testing::ProgramOptions;
using cli_testing::ProgramRun;
using cli_testing::RunningProgram;
using cli_testing::runProgram;
using testing_support::fileNamesIn;
using testing_support::linesOf;
using testing_support::waitFor;

// The preset by its full name, where the other tests give the short "mp3".
constexpr const char* kMp3 = "MP3 CD Quality(128 Kbps)";

// True once the process has ended (gone, or a zombie nobody has collected yet).
bool processEnded(pid_t pid) {
  // Linux keeps a process's state in /proc/<pid>/stat. When the file cannot be read, the process
  // is gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  // The second field is the program's name in parentheses, which may itself hold spaces or a ')'.
  // The last ')' surely ends it, and the state letter stands two characters further on: in "12 (a)
  // b) Z 1" that is the Z.
  std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Gives 0 when the file is missing or does not start with a number.
pid_t readPid(const std::string& path) {
  pid_t pid = 0;
  std::ifstream(path) >> pid;
  return pid;
}

class ConvertProgramSafetyTest : public cli_testing::ConvertProgramFixture {
 protected:
  ConvertProgramSafetyTest() : ConvertProgramFixture(0.5) {}

  // A real tone, which the probe reads, with the stand-in encoder's lines after the sound.
  std::string fakeInput(const std::string& name, const std::string& behaviour) {
    std::string path = tone(name);
    // Appending leaves the sound intact, and the line break first sets the instructions apart from
    // the sound's last bytes.
    std::ofstream(path, std::ios::app) << "\n" << behaviour << "\n";
    return path;
  }
  // This member hides the function of the same name in cli_testing, so the call has to be
  // qualified.
  ProgramOptions besideFakeEncoder() const { return cli_testing::besideFakeEncoder(folder_); }

  // True once an encoder has written its first bytes to its hidden partial file in out().
  bool encoderHasWritten() const {
    // The program may not have made the folder yet, and directory_iterator throws on a missing
    // one.
    if (!fs::exists(out())) return false;
    for (const auto& entry : fs::directory_iterator(out())) {
      if (entry.path().filename().string().starts_with(".") && entry.file_size() > 0) return true;
    }
    return false;
  }
};

// Outputs, as the lines name them, and their sizes that a run reports as done.
std::map<std::string, std::string> doneOutputs(const std::string& out) {
  std::map<std::string, std::string> outputs;
  for (const std::string& line : linesOf(out)) {
    std::size_t arrow = line.find(" -> ");
    std::size_t done = line.rfind(": done (");
    if (arrow == std::string::npos || done == std::string::npos) continue;
    // " -> " is 4 characters long and ": done (" is 8; the 9 also takes off the closing bracket.
    // In "a.wav -> a.MP3: done (9 Kb)" the arrow is at 5 and "done" at 14 of 27 characters, which
    // gives 5 characters from 9, "a.MP3", and 4 from 22, "9 Kb".
    outputs[line.substr(arrow + 4, done - arrow - 4)] =
        line.substr(done + 8, line.size() - done - 9);
  }
  return outputs;
}

// Three sources called x.wav all ask for x.MP3, in two programs at once, so each name has to be
// claimed across processes and not just within one run.
TEST_F(ConvertProgramSafetyTest, TwoRunsIntoOneFolderNeverShareOrLoseAnOutput) {
  std::vector<std::string> inputs{tone("a/x.wav"), tone("b/x.wav"), tone("c/x.wav")};
  // Whether the runs collide depends on timing, so it is tried three times, each in a fresh
  // folder.
  for (int round = 0; round < 3; ++round) {
    std::string folder = out(std::to_string(round));
    std::vector<std::string> arguments{"-p", kMp3, "-o", folder, "-j", "2"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    // Both are started before either is waited for; otherwise they would not overlap.
    RunningProgram first(arguments);
    RunningProgram second(arguments);
    ProgramRun firstRun = first.finish();
    ProgramRun secondRun = second.finish();
    ASSERT_EQ(firstRun.status, 0) << firstRun.err;
    ASSERT_EQ(secondRun.status, 0) << secondRun.err;

    std::map<std::string, std::string> firstOutputs = doneOutputs(firstRun.out);
    std::map<std::string, std::string> secondOutputs = doneOutputs(secondRun.out);
    EXPECT_EQ(firstOutputs.size(), 3u) << firstRun.out;
    EXPECT_EQ(secondOutputs.size(), 3u) << secondRun.out;
    std::map<std::string, std::string> all = firstOutputs;
    // insert() passes over a name that is already there, so an output reported by both runs leaves
    // fewer than six.
    all.insert(secondOutputs.begin(), secondOutputs.end());
    ASSERT_EQ(all.size(), 6u) << "an output was handed to both runs";
    // Every output reported is there, whole, as reported; nothing else is.
    std::set<std::string> expected;
    for (const auto& [name, size] : all) {
      const std::string path = fs::path(folder) / name;  // named below the output folder
      expected.insert(name);
      ASSERT_TRUE(fs::exists(path)) << path;
      // The reported size is rounded text, so the real size goes through the same sizeText before
      // they are compared.
      EXPECT_EQ(core::sizeText(fs::file_size(path), "Kb"), size) << path;
    }
    EXPECT_EQ(fileNamesIn(folder), expected);
  }
}

// `name` becomes the end of the test's name, as in ".../SIGTERM".
struct SignalCase {
  const char* name;
  int signal;
};

class EndingSignalTest : public ConvertProgramSafetyTest,
                         public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndingSignalTest, StopsTheEncoderAndRemovesItsPartialFile) {
  const SignalCase& ending = GetParam();
  std::string pidFile = folder_.file("encoder.pid");
  std::string input =
      fakeInput("in.wav", "duration=60\nsteps=1\ninterval_ms=1\nhang=1\npid_file=" + pidFile);
  // With one job this file waits behind the hanging one, so it shows what becomes of a row that
  // never started.
  std::string waiting = fakeInput("waiting.wav", "duration=60");
  RunningProgram program({"-p", kMp3, "-o", out(), "-j", "1", input, waiting}, besideFakeEncoder());
  // The signal must find an encoder at work and a partial file to remove; sent earlier, it would
  // prove neither.
  ASSERT_TRUE(waitFor([&] { return encoderHasWritten(); }));
  pid_t encoder = readPid(pidFile);
  kill(program.pid(), ending.signal);
  ProgramRun run = program.finish();

  // SIGTERM, for example, is 15 and gives 143.
  EXPECT_EQ(run.status, 128 + ending.signal) << run.out << run.err;
  // The message is evaluated only when the check fails. The folder then holds something, so
  // begin() may be dereferenced.
  EXPECT_TRUE(fs::is_empty(out())) << *fileNamesIn(out()).begin();
  // Checked at once and without waiting: the program must not exit before its encoder has ended.
  EXPECT_TRUE(processEnded(encoder));
  // The stopped file and the one not started are told apart on their lines but both count as
  // skipped.
  EXPECT_EQ(linesOf(run.out),
            (std::vector<std::string>{"Converting 2 files into " + out() + "/", input + ": stopped",
                                      "1 file not started", "0 converted, 0 failed, 2 skipped"}));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignalTest,
    ::testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM},
                      SignalCase{"SIGHUP", SIGHUP}, SignalCase{"SIGQUIT", SIGQUIT},
                      SignalCase{"SIGUSR1", SIGUSR1}, SignalCase{"SIGUSR2", SIGUSR2},
                      SignalCase{"SIGALRM", SIGALRM}),
    [](const auto& info) { return info.param.name; });

// SIGKILL cannot be caught, so the program gets no chance to stop its encoder or remove the
// partial file. The encoder has to end without its help, and the clearing up falls to the next
// run.
TEST_F(ConvertProgramSafetyTest, KilledOutrightItsEncoderDiesAndTheNextRunClearsUp) {
  std::string pidFile = folder_.file("encoder.pid");
  std::string input =
      fakeInput("in.wav", "duration=60\nsteps=1\ninterval_ms=1\nhang=1\npid_file=" + pidFile);
  RunningProgram program({"-p", kMp3, "-o", out(), input}, besideFakeEncoder());
  ASSERT_TRUE(waitFor([&] { return encoderHasWritten(); }));
  pid_t encoder = readPid(pidFile);
  kill(program.pid(), SIGKILL);
  EXPECT_EQ(program.finish().status, 128 + SIGKILL);
  // Unlike after the other signals, nobody has waited for the encoder here, so its end may come a
  // little after the program's.
  EXPECT_TRUE(waitFor([&] { return processEnded(encoder); })) << "the encoder outlived it";
  // What it left: the hidden partial file only, nothing under the final name.
  EXPECT_EQ(fileNamesIn(out()), std::set<std::string>{".in.tarnvox-part.MP3"});

  // Another input than the killed run's, so the old partial file must be cleared although this run
  // does not write to that name.
  std::string good = fakeInput("good.wav", "duration=2\nsteps=2\ninterval_ms=1");
  ProgramRun next = runProgram({"-p", kMp3, "-o", out(), good}, besideFakeEncoder());
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(fileNamesIn(out()), std::set<std::string>{"good.MP3"});
}

TEST_F(ConvertProgramSafetyTest, InputsThatNeverAnswerDoNotHoldItUp) {
  // A FIFO is refused before anything opens it.
  std::string fifo = folder_.file("stream.wav");
  // Nothing ever writes to this FIFO, so opening it to read would block for good.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string good = tone("good.wav");
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), "-j", "1", fifo, good});
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> printed = linesOf(run.out);
  ASSERT_EQ(printed.size(), 4u) << run.out;
  EXPECT_EQ(printed[1], fifo + ": ERROR: not a regular file");
  // The refused FIFO costs only its own row; the file after it still converts.
  EXPECT_EQ(printed[3], "1 converted, 1 failed, 0 skipped");
  EXPECT_TRUE(printed[2].ends_with("good.MP3: done (" +
                                   core::sizeText(fs::file_size(out("good.MP3")), "Kb") + ")"));
}

TEST_F(ConvertProgramSafetyTest, MissingFfmpegIsSaidOnceWithHowToInstallIt) {
  std::vector<std::string> inputs{tone("a.wav"), tone("b.wav")};
  ProgramOptions withoutFfmpeg;
  // Replaces the PATH, so no ffmpeg can be found through it, wherever it is installed.
  withoutFfmpeg.environment = {"PATH=/nonexistent", "HOME=" + folder_.path()};
  ProgramRun run = runProgram({"-p", kMp3, "-o", out(), inputs[0], inputs[1]}, withoutFfmpeg);
  EXPECT_EQ(run.status, 1);
  // Comparing the whole text shows that two inputs still give a single message.
  EXPECT_EQ(run.err,
            "tarnvox-convert: ffmpeg was not found; install it with: apt install ffmpeg\n");
  // Not even the heading is printed, so the program gave up before it started on the files.
  EXPECT_EQ(run.out, "");
}

TEST_F(ConvertProgramSafetyTest, ControlCharactersInNamesAndReasonsAreShownEscaped) {
  // A name that would retitle the terminal and clear it.
  std::string name = "title\x1b]0;owned\x07\x1b[2J.wav";
  // The content is no sound, so the conversion fails and the name appears on an ERROR line.
  std::string input = folder_.write(name, "not a sound\n");
  // Once with plain output and once on a terminal, where the program draws its lines differently.
  for (bool terminal : {false, true}) {
    ProgramOptions options;
    options.terminalOutput = terminal;
    ProgramRun run = runProgram({"-p", kMp3, "-o", out(), input}, options);
    EXPECT_EQ(run.status, 1);
    // The doubled backslashes stand for the visible text \x1b and \x07, four characters each,
    // which replace the control characters.
    std::string shown = folder_.path() + "/title\\x1b]0;owned\\x07\\x1b[2J.wav: ERROR: ";
    EXPECT_NE(run.out.find(shown), std::string::npos) << run.out;
    // On a terminal the program's own redrawing sequences remain; the name's do not.
    EXPECT_EQ(run.out.find("\x07"), std::string::npos);
    EXPECT_EQ(run.out.find("\x1b]0;"), std::string::npos);
    EXPECT_EQ(run.out.find("\x1b[2J"), std::string::npos);
  }
}

}  // namespace
}  // namespace cli
