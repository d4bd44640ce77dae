#include "platform/process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/windows_command_line.h"
#include "platform/windows_text.h"
#else
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "test_support.h"

namespace platform {
namespace {

using testing_support::fakeEncoder;

#ifdef _WIN32
// Windows has no cat, true or fork(): the test program itself, started again with this switch
// first, plays the small program a test needs and ends before any test runs.
constexpr wchar_t kHelperSwitch[] = L"--process-test-helper";

std::string thisProgram() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return windows::utf8FromWide(path);
}

// The command line of the helper playing `role`, with `rest` after it.
std::vector<std::string> helper(const std::string& role, std::vector<std::string> rest = {}) {
  std::vector<std::string> command = {thisProgram(), windows::utf8FromWide(kHelperSwitch), role};
  command.insert(command.end(), rest.begin(), rest.end());
  return command;
}

void writeToHandle(DWORD which, std::string_view bytes) {
  DWORD written = 0;
  WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The roles: "echo" writes each further argument as <ARG> on a line, split from the command line
// the way CommandLineToArgvW (and so FFmpeg) splits it; "cat" copies its input to its output;
// "exit N" ends with status N; "hang" waits until killed; "starter" starts a hanging helper of its
// own, writes its id and then hangs itself.
[[noreturn]] void playHelper(const std::vector<std::string>& arguments) {
  const std::string& role = arguments[0];
  if (role == "echo") {
    for (std::size_t i = 1; i < arguments.size(); ++i)
      writeToHandle(STD_OUTPUT_HANDLE, "<" + arguments[i] + ">\n");
    writeToHandle(STD_ERROR_HANDLE, "(echoed)\n");
  } else if (role == "cat") {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got)
      writeToHandle(STD_OUTPUT_HANDLE, std::string_view(buffer, got));
  } else if (role == "exit" && arguments.size() == 2) {
    ExitProcess(static_cast<UINT>(std::stoi(arguments[1])));
  } else if (role == "hang") {
    Sleep(INFINITE);
  } else if (role == "starter") {
    std::string error;
    auto child = ChildProcess::start(helper("hang"), &error);
    writeToHandle(STD_OUTPUT_HANDLE, child ? std::to_string(child->id()) + "\n" : error + "\n");
    Sleep(INFINITE);
  }
  ExitProcess(0);
}

[[maybe_unused]] const bool kStartedAsHelper = [] {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!argv) return false;
  if (count >= 3 && std::wstring_view(argv[1]) == kHelperSwitch) {
    std::vector<std::string> arguments;
    for (int i = 2; i < count; ++i) arguments.push_back(windows::utf8FromWide(argv[i]));
    playHelper(arguments);
  }
  LocalFree(argv);
  return false;
}();

std::vector<std::string> catCommand() {
  return helper("cat");
}
std::vector<std::string> trueCommand() {
  return helper("exit", {"0"});
}
// What stopChild() reports for a child it had to end: Windows has no signals, so it says 9, as
// SIGKILL on Linux.
constexpr int kStoppedSignal = 9;
#else
std::vector<std::string> catCommand() {
  return {"cat"};
}
std::vector<std::string> trueCommand() {
  return {"true"};
}
constexpr int kStoppedSignal = SIGKILL;
#endif

std::string readAll(ChildProcess& child, std::size_t chunkSize = 4096) {
  std::string output;
  std::string buffer(chunkSize, '\0');
  while (std::size_t count = child.read(buffer.data(), buffer.size()))
    output.append(buffer, 0, count);
  return output;
}

#ifndef _WIN32
// The stand-in's argv comes from the C runtime's ANSI split on Windows; the counterpart below
// checks the same through the split FFmpeg uses.
TEST(ChildProcess, PassesEachArgumentWholeWithoutAShell) {
  std::string error;
  auto child = ChildProcess::start(
      {fakeEncoder(), "--echo", R"(a" -f null "b.wav)", "-x.wav", "two words", "$HOME", "é;|*"},
      &error);
  ASSERT_TRUE(child) << error;
  EXPECT_EQ(readAll(*child), "<a\" -f null \"b.wav>\n<-x.wav>\n<two words>\n<$HOME>\n<é;|*>\n");
  EXPECT_TRUE(child->wait().succeeded());
}
#endif

TEST(ChildProcess, MergesStandardErrorAndReportsExitStatus) {
  testing_support::TemporaryFolder folder;
  std::string input =
      folder.write("in.fake", "duration=1\nsteps=2\ninterval_ms=1\nexit=3\nreason=broken\n");
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "-y", "-i", input, folder.file("out")}, &error);
  ASSERT_TRUE(child) << error;
  std::string output = readAll(*child, 7);  // small reads still deliver everything, in order
  EXPECT_NE(output.find("Duration: 00:00:01.00"), std::string::npos);  // written to stderr
  EXPECT_NE(output.find("time=00:00:01.00 bitrate="), std::string::npos);
  EXPECT_NE(output.find("broken\nConversion failed!"), std::string::npos);
  ExitStatus status = child->wait();
  EXPECT_TRUE(status.exited);
  EXPECT_EQ(status.code, 3);
  EXPECT_FALSE(status.succeeded());
}

TEST(ChildProcess, TakesWorkOnItsInputPipeAndAGoneChildNeverRaisesSigpipe) {
  std::string error;
  auto child = ChildProcess::start(catCommand(), &error, {.inputPipe = true});
  ASSERT_TRUE(child) << error;
  EXPECT_TRUE(child->writeInput("first job\n"));
  EXPECT_TRUE(child->writeInput("second job\n"));
  child->closeInput();
  EXPECT_EQ(readAll(*child), "first job\nsecond job\n");
  EXPECT_TRUE(child->wait().succeeded());

  // More than a pipe holds, to a child that never reads and has ended: refused, and this test
  // program is still here.
  auto gone = ChildProcess::start(trueCommand(), &error, {.inputPipe = true});
  ASSERT_TRUE(gone) << error;
  gone->wait();
  EXPECT_FALSE(gone->writeInput(std::string(1 << 20, 'x')));
#ifndef _WIN32  // Windows has no SIGPIPE: the failed write is all there is
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
#endif
}

TEST(ChildProcess, AChildOfTheWholeProgramOutlivesTheThreadThatStartedIt) {
  std::unique_ptr<ChildProcess> child;
  std::string error;
  std::thread([&] {
    child =
        ChildProcess::start(catCommand(), &error, {.inputPipe = true, .livesWithProgram = true});
  }).join();
  ASSERT_TRUE(child) << error;
  EXPECT_TRUE(child->writeInput("still here\n"));
  child->closeInput();
  EXPECT_EQ(readAll(*child), "still here\n");
  EXPECT_TRUE(child->wait().succeeded());
}

#ifndef _WIN32  // Windows words its reasons its own way: the counterpart below
TEST(ChildProcess, MissingProgramGivesReasonAndNoChild) {
  std::string error;
  EXPECT_EQ(ChildProcess::start({"/nonexistent/ffmpeg", "-i", "x"}, &error), nullptr);
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  EXPECT_EQ(ChildProcess::start({"tarnvox-no-such-program"}, &error), nullptr);
  EXPECT_EQ(error, "tarnvox-no-such-program: No such file or directory");
  testing_support::TemporaryFolder folder;
  EXPECT_EQ(ChildProcess::start({folder.write("not-a-program", "text")}, &error), nullptr);
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
}
#endif

// Stopping signals through a pidfd where the system has them, else the child's process id.
class StopChild : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { simulateMissingPidfdForTesting(GetParam()); }
  void TearDown() override { simulateMissingPidfdForTesting(false); }
};

TEST_P(StopChild, KillsAChildThatWouldRunOnAndLeavesOthersAlone) {
  testing_support::TemporaryFolder folder;
  std::string input = folder.write("in.fake", "duration=1\nsteps=1\ninterval_ms=1\nhang=1\n");
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "-y", "-i", input, folder.file("out")}, &error);
  ASSERT_TRUE(child) << error;
  stopChild(0, std::chrono::milliseconds(50));                   // no process: nothing happens
  stopChild(currentProcessId(), std::chrono::milliseconds(50));  // not our child
  stopChild(child->id(), std::chrono::milliseconds(50));
  readAll(*child);  // the pipe closes once the child is gone
  ExitStatus status = child->wait();
  EXPECT_FALSE(status.exited);
  EXPECT_EQ(status.signal, kStoppedSignal);
  // Once collected, its id is no longer ours to stop.
  stopChild(child->id(), std::chrono::milliseconds(50));
}

TEST_P(StopChild, LeavesAChildThatEndsWithinTheGraceTime) {
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "--echo", "quick"}, &error);
  ASSERT_TRUE(child) << error;
  // Its output ends as it exits; it is not collected yet, so its id is still ours to stop. The
  // generous grace only bounds the wait for the exit to be complete.
  EXPECT_EQ(readAll(*child), "<quick>\n");
  stopChild(child->id(), std::chrono::seconds(30));
  EXPECT_TRUE(child->wait().succeeded());
}

INSTANTIATE_TEST_SUITE_P(PidfdOrProcessId, StopChild, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "WithoutPidfd" : "WithPidfd";
                         });

#ifndef _WIN32  // fork() and a subreaper: the Windows counterpart kills a starter it started
// The encoder's id as the stand-in writes it, read by the process that started it.
TEST(ChildProcess, DiesWithTheProgramThatStartedIt) {
  testing_support::TemporaryFolder folder;
  std::string input = folder.write("in.fake", "duration=1\nsteps=1\ninterval_ms=1\nhang=1\n");
  // Orphans come to this process, so that the test can wait for the encoder's end.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int ids[2];
  ASSERT_EQ(pipe(ids), 0);
  pid_t starter = fork();
  if (starter == 0) {
    // The program that starts an encoder and is then killed outright.
    std::string error;
    auto child =
        ChildProcess::start({fakeEncoder(), "-y", "-i", input, folder.file("out")}, &error);
    ProcessId id = child ? child->id() : 0;
    (void)!write(ids[1], &id, sizeof id);
    pause();
    _exit(0);
  }
  close(ids[1]);
  ProcessId encoder = 0;
  ASSERT_EQ(read(ids[0], &encoder, sizeof encoder), static_cast<ssize_t>(sizeof encoder));
  close(ids[0]);
  ASSERT_NE(encoder, 0u);
  kill(starter, SIGKILL);
  int status = 0;
  EXPECT_EQ(waitpid(starter, &status, 0), starter);
  // Without the death signal the encoder would hang on for good.
  const pid_t encoderId = static_cast<pid_t>(encoder);
  int encoderStatus = 0;
  const bool ended = testing_support::waitFor(
      [&] { return waitpid(encoderId, &encoderStatus, WNOHANG) == encoderId; });
  if (!ended) {
    kill(encoderId, SIGKILL);
    waitpid(encoderId, &status, 0);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_TRUE(ended) << "the encoder outlived the program that started it";
  // Killed by the death signal, or, when the starter was gone before the encoder could ask for
  // that signal, ended by itself before it ran: either way it did not outlive the program.
  const bool killed = WIFSIGNALED(encoderStatus) && WTERMSIG(encoderStatus) == SIGKILL;
  const bool endedBeforeRunning = WIFEXITED(encoderStatus) && WEXITSTATUS(encoderStatus) == 127;
  EXPECT_TRUE(killed || endedBeforeRunning) << "wait status " << encoderStatus;
}
#endif

TEST(FindProgram, LooksBareNamesUpOnThePath) {
  EXPECT_EQ(findProgram(fakeEncoder()), fakeEncoder());
  EXPECT_EQ(findProgram("/nonexistent/ffmpeg"), std::nullopt);
  EXPECT_EQ(findProgram("tarnvox-no-such-program"), std::nullopt);
#ifndef _WIN32  // no sh on Windows: the counterpart finds cmd.exe
  std::optional<std::string> shell = findProgram("sh");
  ASSERT_TRUE(shell);
  EXPECT_TRUE(shell->ends_with("/sh")) << *shell;
#endif
}

TEST(ProcessIsRunning, TellsLiveProcessesFromEndedOnes) {
  EXPECT_TRUE(processIsRunning(currentProcessId()));
  EXPECT_FALSE(processIsRunning(0));
  std::string error;
  auto child = ChildProcess::start({fakeEncoder(), "--echo", "x"}, &error);
  ASSERT_TRUE(child) << error;
  ProcessId id = child->id();
  readAll(*child);
  child->wait();
  EXPECT_FALSE(processIsRunning(id));
}

#ifndef _WIN32  // niceness and `nice`: the counterpart reads the Windows priority class
TEST(ChildProcess, RunsBelowThePriorityOfTheProgramThatStartedIt) {
  std::string error;
  auto child = ChildProcess::start({"nice"}, &error);  // prints the niceness it runs at
  ASSERT_TRUE(child) << error;
  const int ours = getpriority(PRIO_PROCESS, 0);
  EXPECT_EQ(readAll(*child), std::to_string(std::min(ours + 10, 19)) + "\n");
  EXPECT_TRUE(child->wait().succeeded());
}
#endif

#ifdef _WIN32
// Arguments that a naive join of the command line would split, merge or change.
const std::vector<std::string>& awkwardArguments() {
  static const std::vector<std::string> arguments = {
      "plain",
      "-x.wav",                 // a leading dash is just a character
      "two words",              //
      "tab\there",              //
      "",                       // an empty argument stays one
      R"(a" -f null "b.wav)",   // quotes that would end the argument early
      R"(trailing\)",           // a backslash before the closing quote
      R"(C:\Music\A B\)",       // the same, in a folder name with a blank
      R"(two trailing\\)",      //
      R"(\"quoted\")",          // backslashes right before quotes
      R"(back\\"slash)",        //
      R"(\\server\share\x y)",  // backslashes before no quote stay as they are
      "\"",                     //
      "\\",                     //
      "%PATH% ^& | < >",        // cmd.exe's specials mean nothing without cmd.exe
      "é;|*",                   //
      "音乐 🎵.flac",            //
  };
  return arguments;
}

TEST(WindowsCommandLine, SplitsBackIntoTheSameArguments) {
  for (const std::string& program :
       {std::string(R"(C:\Program Files\Tarnvox\ffmpeg.exe)"), std::string("ffmpeg")}) {
    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), awkwardArguments().begin(), awkwardArguments().end());
    const std::wstring line = windows::commandLineOf(arguments);
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::string> back;
    for (int i = 0; i < count; ++i) back.push_back(windows::utf8FromWide(split[i]));
    LocalFree(split);
    EXPECT_EQ(back, arguments) << windows::utf8FromWide(line);
  }
}

TEST(ChildProcess, PassesEachArgumentWholeToAWindowsProgram) {
  std::string error;
  auto child = ChildProcess::start(helper("echo", awkwardArguments()), &error);
  ASSERT_TRUE(child) << error;
  std::string expected;
  for (const std::string& argument : awkwardArguments()) expected += "<" + argument + ">\n";
  expected += "(echoed)\n";  // written to standard error, after the rest
  EXPECT_EQ(readAll(*child), expected);
  EXPECT_TRUE(child->wait().succeeded());
}

TEST(ChildProcess, MissingProgramGivesTheSystemsReasonAndNoChild) {
  std::string error;
  EXPECT_EQ(ChildProcess::start({"tarnvox-no-such-program"}, &error), nullptr);
  EXPECT_EQ(error, "tarnvox-no-such-program: " + windows::errorText(ERROR_FILE_NOT_FOUND));
  testing_support::TemporaryFolder folder;
  const std::string missing = folder.file("missing/ffmpeg.exe");
  EXPECT_EQ(ChildProcess::start({missing, "-i", "x"}, &error), nullptr);
  EXPECT_EQ(error, missing + ": " + windows::errorText(ERROR_PATH_NOT_FOUND));
  const std::string text = folder.write("not-a-program.exe", "text");
  EXPECT_EQ(ChildProcess::start({text}, &error), nullptr);
  EXPECT_EQ(error, text + ": " + windows::errorText(ERROR_BAD_EXE_FORMAT));
}

// The program is killed outright while its child runs a grandchild (the window, the encoder
// worker, ffmpeg): the job object takes the grandchild with it.
TEST(ChildProcess, AGrandchildDiesWithTheProgramThatStartedIt) {
  std::string error;
  auto starter = ChildProcess::start(helper("starter"), &error);
  ASSERT_TRUE(starter) << error;
  std::string line;
  char byte = 0;
  while (starter->read(&byte, 1) == 1 && byte != '\n') line += byte;
  ProcessId grandchild = 0;
  try {
    grandchild = static_cast<ProcessId>(std::stoul(line));
  } catch (const std::exception&) {
    FAIL() << "the starter said: " << line;
  }
  ASSERT_TRUE(processIsRunning(grandchild));
  stopChild(starter->id(), std::chrono::milliseconds(0));  // TerminateProcess at once
  EXPECT_EQ(starter->wait().signal, kStoppedSignal);
  const bool ended = testing_support::waitFor([&] { return !processIsRunning(grandchild); });
  if (!ended) {
    HANDLE left = OpenProcess(PROCESS_TERMINATE, FALSE, grandchild);
    if (left) TerminateProcess(left, 1);
    if (left) CloseHandle(left);
  }
  EXPECT_TRUE(ended) << "the grandchild outlived the program that started it";
}

TEST(ChildProcess, RunsBelowThePriorityOfTheProgramThatStartedIt) {
  std::string error;
  auto child = ChildProcess::start(helper("hang"), &error);
  ASSERT_TRUE(child) << error;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, child->id());
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(GetPriorityClass(process), static_cast<DWORD>(BELOW_NORMAL_PRIORITY_CLASS));
  CloseHandle(process);
  stopChild(child->id(), std::chrono::milliseconds(0));
  EXPECT_EQ(child->wait().signal, kStoppedSignal);
}

// Windows starts no file without an extension; a program shipped beside this one comes first.
TEST(FindProgram, PrefersTheProgramsOwnFolderAndAddsExe) {
  std::optional<std::string> shell = findProgram("cmd");
  ASSERT_TRUE(shell);
  std::string lower = *shell;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(lower.ends_with("\\cmd.exe")) << *shell;

  testing_support::TemporaryFolder onPath;
  const std::string name = "tarnvox-find-" + std::to_string(currentProcessId());
  const std::string inPathFolder = onPath.write(name + ".exe", "");
  // A quoted entry and a missing folder, as a user's PATH may hold them.
  testing_support::ScopedEnvironmentVariable path("PATH",
                                                  "C:\\nonexistent;\"" + onPath.path() + "\"");
  EXPECT_EQ(findProgram(name), onPath.path() + "\\" + name + ".exe");
  EXPECT_EQ(findProgram(onPath.file(name)), inPathFolder);  // a path gets .exe as well
  EXPECT_EQ(findProgram(name + ".exe"), onPath.path() + "\\" + name + ".exe");
  EXPECT_EQ(findProgram(name + ".com"), std::nullopt);

  const std::string folder = thisProgram().substr(0, thisProgram().find_last_of('\\'));
  const std::string beside = folder + "\\" + name + ".exe";
  ASSERT_TRUE(CopyFileW(windows::wideFromUtf8(inPathFolder).c_str(),
                        windows::wideFromUtf8(beside).c_str(), TRUE));
  EXPECT_EQ(findProgram(name), beside);
  DeleteFileW(windows::wideFromUtf8(beside).c_str());
}
#endif

}  // namespace
}  // namespace platform
