#include "core/output_reservation.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "test_support.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using testing_support::fileNamesIn;
using testing_support::TemporaryFolder;

// A process in a PID namespace of its own that holds `path` locked until it is killed: a run
// whose process id means nothing here. Empty when this machine cannot make one.
class LockHolderElsewhere {
 public:
  explicit LockHolderElsewhere(const std::string& path) {
    const std::string pid = testing_support::commandOutput("unshare --pid --fork flock -x " +
                                                           testing_support::shellQuoted(path) +
                                                           " sleep 600 >/dev/null 2>&1 & echo $!");
    pid_ = std::atoi(pid.c_str());
    // Held once a try of our own is refused; bounded, for a machine that refuses the namespace.
    for (int attempt = 0; attempt < 2000 && !held(path); ++attempt) {
      if (pid_ <= 0 || kill(pid_, 0) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    holding_ = held(path);
  }
  ~LockHolderElsewhere() {
    if (pid_ > 0)
      testing_support::commandOutput("pkill -KILL -P " + std::to_string(pid_) + "; kill -KILL " +
                                     std::to_string(pid_));
  }
  bool holding() const { return holding_; }

 private:
  static bool held(const std::string& path) {
    return testing_support::commandOutput("flock -n " + testing_support::shellQuoted(path) +
                                          " true || echo held") == "held\n";
  }
  int pid_ = 0;
  bool holding_ = false;
};

TEST(ChooseName, InputsWithOneBaseNameGetNumberedNamesAroundExistingFiles) {
  TemporaryFolder folder;
  std::string out = folder.pathWithSeparator();
  folder.write("x-1.MP3", "taken");
  OutputReservations reservations;
  EXPECT_EQ(reservations.chooseName(out, "/a/x.wav", ".MP3").path, out + "x.MP3");
  EXPECT_EQ(reservations.chooseName(out, "/b/x.flac", ".MP3").path, out + "x-2.MP3");
  EXPECT_EQ(reservations.chooseName(out, "/b/x.flac", ".OGG").path, out + "x.OGG");
  // Still reserved although nothing has been written there.
  EXPECT_EQ(reservations.chooseName(out, "/c/x", ".MP3").path, out + "x-3.MP3");
  EXPECT_TRUE(fileNamesIn(folder.path()) == std::set<std::string>{"x-1.MP3"});
}

TEST(ChooseName, ThreadsChoosingAtOnceNeverShareAName) {
  TemporaryFolder folder;
  OutputReservations reservations;
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        names[t].push_back(
            reservations.chooseName(folder.pathWithSeparator(), "/in/same.wav", ".MP3").path);
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> distinct;
  for (const auto& list : names) distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_TRUE(distinct.contains(folder.path() + "/same-99.MP3"));
}

TEST(PartialPathFor, HiddenBesideTheOutputWithItsExtensionLast) {
  EXPECT_EQ(partialPathFor("/out/song.MP3"), "/out/.song.tarnvox-part.MP3");
  EXPECT_EQ(partialPathFor("/out/live.set.OGG"), "/out/.live.set.tarnvox-part.OGG");
  EXPECT_EQ(partialPathFor("out/noext"), "out/.noext.tarnvox-part");
  EXPECT_EQ(partialPathFor("x-1.WAV"), ".x-1.tarnvox-part.WAV");
  // Never longer than a file name may be, and never cut inside a character.
  std::string longName = std::string(200, 'a') + std::string(20, 'e') + "音乐音乐";
  std::string partial = fs::path(partialPathFor("/out/" + longName + ".MP3")).filename();
  EXPECT_LE(partial.size(), 255u);
  EXPECT_TRUE(partial.ends_with(".tarnvox-part.MP3")) << partial;
  EXPECT_TRUE(partial.starts_with("." + std::string(200, 'a')));
}

TEST(Claim, ReservesTheNameOnDiskWithItsPartialFile) {
  TemporaryFolder folder;
  std::string out = folder.pathWithSeparator();
  OutputReservations reservations;
  OutputClaim claim = reservations.claim(out, "/in/x.wav", ".MP3");
  ASSERT_TRUE(claim.output) << claim.error;
  EXPECT_EQ(claim.output->path(), out + "x.MP3");
  EXPECT_EQ(claim.output->partialPath(), partialPathFor(out + "x.MP3"));
  // Nothing stands under the final name until the conversion has succeeded.
  EXPECT_EQ(fileNamesIn(folder.path()), std::set<std::string>{".x.tarnvox-part.MP3"});

  // The reserved name is taken for every program, this one included.
  OutputClaim second = reservations.claim(out, "/in/x.wav", ".MP3");
  ASSERT_TRUE(second.output) << second.error;
  EXPECT_EQ(second.output->path(), out + "x-1.MP3");

  // Kept: the partial file's bytes take the name.
  std::ofstream(claim.output->partialPath()) << "converted";
  std::string error;
  EXPECT_TRUE(claim.output->keep(&error)) << error;
  second.output->release();
  EXPECT_EQ(fileNamesIn(folder.path()), std::set<std::string>{"x.MP3"});
  EXPECT_EQ(testing_support::fileContent(out + "x.MP3"), "converted");

  // A name given back is free again when none was chosen before.
  fs::remove(out + "x.MP3");
  OutputClaim again = reservations.claim(out, "/in/x.wav", ".MP3");
  ASSERT_TRUE(again.output);
  EXPECT_EQ(again.output->path(), out + "x.MP3");
}

TEST(Claim, AnOutputDroppedWithoutKeepingLeavesNothing) {
  TemporaryFolder folder;
  OutputReservations reservations;
  {
    OutputClaim claim = reservations.claim(folder.pathWithSeparator(), "/in/x.wav", ".MP3");
    ASSERT_TRUE(claim.output) << claim.error;
    std::ofstream(claim.output->partialPath()) << "half";
  }
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(Claim, FirstClaimInAFolderRemovesWhatRunsKilledOutrightLeft) {
  TemporaryFolder folder;
  // Runs killed outright: their partial files, one of a name too long to keep whole.
  const std::string longName = std::string(251, 'n') + ".MP3";
  const std::string longPartial = fs::path(partialPathFor(folder.file(longName))).filename();
  folder.write(longPartial, "half");
  folder.write(".song.tarnvox-part.MP3", "half");
  folder.write(".empty.tarnvox-part.OGG", "");
  // A run still writing, in this process table or another: left alone.
  const std::string held = folder.write(".held.tarnvox-part.MP3", "writing");
  platform::ExclusiveFile heldHere =
      platform::createFileExclusively(folder.file(".fresh.tarnvox-part.MP3"), true);
  ASSERT_EQ(heldHere.outcome, platform::ExclusiveFile::Outcome::Created);
  LockHolderElsewhere elsewhere(held);
  // The user's files, whatever their shape: left alone.
  const std::set<std::string> users{".diary.2024.part.txt", ".song.1234.part.MP3", "song.MP3",
                                    ".notes.tarnvox-part.txt", ".config"};
  for (const std::string& name : users) folder.write(name, name == "song.MP3" ? "" : "mine");

  OutputReservations reservations;
  OutputClaim claim = reservations.claim(folder.pathWithSeparator(), "/in/song.wav", ".MP3");
  ASSERT_TRUE(claim.output) << claim.error;
  EXPECT_EQ(claim.output->path(), folder.file("song-1.MP3"));
  claim.output->release();

  std::set<std::string> left = users;
  left.insert(".fresh.tarnvox-part.MP3");
  if (elsewhere.holding()) left.insert(".held.tarnvox-part.MP3");
  EXPECT_EQ(fileNamesIn(folder.path()), left);
  if (!elsewhere.holding()) std::cout << "[ note ] no PID namespace here: that case was left out\n";
}

TEST(Claim, NoFolderNoName) {
  TemporaryFolder folder;
  OutputReservations reservations;
  OutputClaim claim = reservations.claim(folder.file("missing/"), "/in/x.wav", ".MP3");
  EXPECT_FALSE(claim.output);
  EXPECT_EQ(claim.error,
            "cannot create a file in " + folder.file("missing/") + ": No such file or directory");
}

TEST(Claim, ThreadsClaimingAtOnceNeverShareAName) {
  TemporaryFolder folder;
  constexpr int kThreads = 4;
  constexpr int kEach = 10;
  // One set of reservations per thread: as separate programs, they meet only on disk.
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      OutputReservations reservations;
      for (int i = 0; i < kEach; ++i) {
        OutputClaim claim = reservations.claim(folder.pathWithSeparator(), "/in/same.wav", ".MP3");
        if (!claim.output) continue;
        names[t].push_back(claim.output->path());
        std::ofstream(claim.output->partialPath()) << "x";
        claim.output->keep(nullptr);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> distinct;
  for (const auto& list : names) distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_EQ(fileNamesIn(folder.path()).size(), static_cast<std::size_t>(kThreads * kEach));
}

}  // namespace
}  // namespace core
