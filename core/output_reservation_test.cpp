#include "core/output_reservation.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "test_support.h"

namespace core {
namespace {

using testing_support::TemporaryFolder;

TEST(OutputReservations, InputsWithOneBaseNameGetNumberedNamesAroundExistingFiles) {
  TemporaryFolder folder;
  std::string out = folder.path() + "/";
  folder.write("x-1.MP3", "taken");
  OutputReservations reservations;
  EXPECT_EQ(reservations.reserve(out, "/a/x.wav", ".MP3"), out + "x.MP3");
  EXPECT_EQ(reservations.reserve(out, "/b/x.flac", ".MP3"), out + "x-2.MP3");
  EXPECT_EQ(reservations.reserve(out, "/b/x.flac", ".OGG"), out + "x.OGG");
  // Still reserved although nothing has been written there.
  EXPECT_EQ(reservations.reserve(out, "/c/x", ".MP3"), out + "x-3.MP3");
}

TEST(OutputReservations, ThreadsReservingAtOnceNeverShareAName) {
  TemporaryFolder folder;
  OutputReservations reservations;
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::vector<std::string>> names(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        names[t].push_back(reservations.reserve(folder.path() + "/", "/in/same.wav", ".MP3"));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> distinct;
  for (const auto& list : names) distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
  EXPECT_TRUE(distinct.contains(folder.path() + "/same-99.MP3"));
}

}  // namespace
}  // namespace core
