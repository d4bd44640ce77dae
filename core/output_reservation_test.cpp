#include "core/output_reservation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "test_support.h"

namespace core {
namespace {

namespace fs = std::filesystem;
using testing_support::fileNamesIn;
using testing_support::TemporaryFolder;

std::string ownId() {
  return std::to_string(platform::currentProcessId());
}

// The id of a process that has ended (and been collected).
std::string endedProcessId() {
  std::string error;
  auto child = platform::ChildProcess::start({testing_support::fakeEncoder(), "--echo"}, &error);
  EXPECT_TRUE(child) << error;
  char buffer[64];
  while (child->read(buffer, sizeof buffer)) {
  }
  platform::ProcessId id = child->id();
  child->wait();
  return std::to_string(id);
}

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
  std::string id = ownId();
  EXPECT_EQ(partialPathFor("/out/song.MP3"), "/out/.song." + id + ".part.MP3");
  EXPECT_EQ(partialPathFor("/out/live.set.OGG"), "/out/.live.set." + id + ".part.OGG");
  EXPECT_EQ(partialPathFor("out/noext"), "out/.noext." + id + ".part");
  EXPECT_EQ(partialPathFor("x-1.WAV"), ".x-1." + id + ".part.WAV");
  // Never longer than a file name may be, and never cut inside a character.
  std::string longName = std::string(200, 'a') + std::string(20, 'e') + "音乐音乐";
  std::string partial = fs::path(partialPathFor("/out/" + longName + ".MP3")).filename();
  EXPECT_LE(partial.size(), 255u);
  EXPECT_TRUE(partial.ends_with("." + id + ".part.MP3")) << partial;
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
  EXPECT_EQ(fs::file_size(out + "x.MP3"), 0u);
  EXPECT_TRUE(fs::exists(claim.output->partialPath()));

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
  std::string dead = endedProcessId();
  std::string live = ownId();
  // A run killed outright: its partial file and the empty file that reserved its name.
  folder.write(".song." + dead + ".part.MP3", "half");
  folder.write("song.MP3", "");
  folder.write(".noext." + dead + ".part", "half");
  // A run still going: left alone.
  folder.write(".other." + live + ".part.MP3", "writing");
  folder.write("other.MP3", "");
  // Not partial files, or beside a finished output: left alone.
  folder.write(".song.part.MP3", "a user's");
  folder.write(".config", "a user's");
  folder.write(".kept." + dead + ".part.MP3", "half");
  folder.write("kept.MP3", "a finished file");
  OutputReservations reservations;
  OutputClaim claim = reservations.claim(folder.pathWithSeparator(), "/in/song.wav", ".MP3");
  ASSERT_TRUE(claim.output) << claim.error;
  EXPECT_EQ(claim.output->path(), folder.file("song.MP3"));
  claim.output->release();
  EXPECT_EQ(fileNamesIn(folder.path()),
            (std::set<std::string>{".other." + live + ".part.MP3", "other.MP3", ".song.part.MP3",
                                   ".config", "kept.MP3"}));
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
