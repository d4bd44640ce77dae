/*
 * Checks how an input's path becomes an output path: the free numbered name, the choice under each
 * policy for existing files, and the sub-folder that mirrors where the input came from. Each test
 * is a table of rows run through one loop, so a new case is one more row. Names that count as
 * taken come from sets in memory, handed over as predicates, and a row can thus describe a crowded
 * folder without a file being created.
 */
#include "core/output_path.h"

#include <gtest/gtest.h>

#include <set>

#include "test_support.h"

namespace core {
namespace {

// Only what follows the last '.' of the file name is replaced, so "live.set.wav" keeps "live.set",
// and the dot in "dir.v2" cuts nothing. The number goes before the extension and the lowest free
// one wins: with a.MP3 and a-2.MP3 taken, the gap a-1.MP3 is used.
TEST(FreeOutputPath, TakesTheFirstFreeNumber) {
  struct Case {
    const char* input;
    std::set<std::string> taken;
    const char* expected;
  } cases[] = {
      {"/in/live.set.wav", {}, "/out/live.set.MP3"},
      {"/in/live.set.wav", {"/out/live.set.MP3"}, "/out/live.set-1.MP3"},
      {"/in/a.wav", {"/out/a.MP3", "/out/a-1.MP3"}, "/out/a-2.MP3"},
      {"/in/a.wav", {"/out/a.MP3", "/out/a-2.MP3"}, "/out/a-1.MP3"},
      {"/in/noext", {}, "/out/noext.MP3"},
      {"/in/.hidden", {}, "/out/.MP3"},
      {"/in/dir.v2/track", {}, "/out/track.MP3"},
      {"bare.wav", {}, "/out/bare.MP3"},
  };
  for (const Case& c : cases) {
    auto isTaken = [&](const std::string& path) { return c.taken.count(path) > 0; };
    EXPECT_EQ(freeOutputPath("/out/", c.input, ".MP3", isTaken), c.expected) << c.input;
  }
}

// A name the batch holds is passed over under all three policies. They differ in what happens on
// disk after that: with "a" held by the batch and "a-1" on disk, Skip moves on to "a-2", while
// Overwrite settles on "a-1".
TEST(ChooseOutputPath, EachPolicyAgainstTheBatchTheDiskAndTheInput) {
  struct Case {
    ExistingOutputPolicy policy;
    std::set<std::string> batch;  // names other inputs of the batch hold
    std::set<std::string> disk;   // names that stand on disk
    const char* expected;
    // A skipped row still expects a path, that of the file already there.
    bool skip;
  } cases[] = {
      {ExistingOutputPolicy::Number, {}, {}, "/out/a.MP3", false},
      {ExistingOutputPolicy::Number, {}, {"/out/a.MP3"}, "/out/a-1.MP3", false},
      {ExistingOutputPolicy::Number, {"/out/a.MP3"}, {"/out/a-1.MP3"}, "/out/a-2.MP3", false},
      {ExistingOutputPolicy::Skip, {}, {}, "/out/a.MP3", false},
      {ExistingOutputPolicy::Skip, {}, {"/out/a.MP3"}, "/out/a.MP3", true},
      // Written by this batch: numbered, since it did not exist before.
      {ExistingOutputPolicy::Skip, {"/out/a.MP3"}, {"/out/a.MP3"}, "/out/a-1.MP3", false},
      {ExistingOutputPolicy::Skip,
       {"/out/a.MP3"},
       {"/out/a.MP3", "/out/a-1.MP3"},
       "/out/a-2.MP3",
       false},
      {ExistingOutputPolicy::Overwrite, {}, {"/out/a.MP3", "/out/a-1.MP3"}, "/out/a.MP3", false},
      {ExistingOutputPolicy::Overwrite,
       {"/out/a.MP3"},
       {"/out/a.MP3", "/out/a-1.MP3"},
       "/out/a-1.MP3",
       false},
      // The input itself is never a name to overwrite, nor an output that exists to skip.
      {ExistingOutputPolicy::Overwrite, {}, {"/out/a.MP3", "/out/input"}, "/out/a-1.MP3", false},
      {ExistingOutputPolicy::Skip, {}, {"/out/a.MP3", "/out/input"}, "/out/a-1.MP3", false},
  };
  for (const Case& c : cases) {
    auto in = [](const std::set<std::string>& names) {
      return [&names](const std::string& path) { return names.count(path) > 0; };
    };
    // "/out/a.MP3" is the input's own path in the last case.
    auto isAnInput = [&c](const std::string& path) {
      // "/out/input" is a switch, not an output: a row that lists it among its disk names makes
      // "/out/a.MP3" count as the input.
      return c.disk.count("/out/input") > 0 && path == "/out/a.MP3";
    };
    // The three predicates are matched by position (batch, disk, input) and have the same shape,
    // so swapping two would still compile.
    OutputPathChoice choice = chooseOutputPath("/out/", "/in/a.wav", ".MP3", c.policy,
                                               {in(c.batch), in(c.disk), isAnInput});
    EXPECT_EQ(choice.path, c.expected) << static_cast<int>(c.policy) << " " << c.expected;
    EXPECT_EQ(choice.skip, c.skip) << static_cast<int>(c.policy) << " " << c.expected;
  }
}

// The result is the output folder, the last name of the given folder, then the folders between it
// and the file: "A/B/t.wav" below "Artist" gives "/out/Artist/A/B/". A separator at the end of the
// given folder changes nothing.
TEST(StructuredOutputFolder, TheGivenFolderByNameAndTheSubFoldersBelowIt) {
  struct Case {
    const char* input;
    const char* addedFrom;
    const char* expected;
  } cases[] = {
      {"/home/u/Music/Artist/Album/t.wav", "/home/u/Music/Artist", "/out/Artist/Album/"},
      {"/home/u/Music/Artist/Album/t.wav", "/home/u/Music/Artist/", "/out/Artist/Album/"},
      {"/home/u/Music/Artist/t.wav", "/home/u/Music/Artist", "/out/Artist/"},
      {"/home/u/Music/Artist/A/B/t.wav", "/home/u/Music/Artist", "/out/Artist/A/B/"},
      {"Music/Artist/Album/t.wav", "Music/Artist", "/out/Artist/Album/"},
      {"Artist/Album/t.wav", "Artist", "/out/Artist/Album/"},
      // Given by itself.
      {"/home/u/t.wav", "", "/out/"},
      // A folder without a name of its own keeps only what lies below it.
      {"./Album/t.wav", ".", "/out/Album/"},
      {"/Album/t.wav", "/", "/out/Album/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(testing_support::slashed(structuredOutputFolder("/out/", c.input, c.addedFrom)),
              c.expected)
        << c.input;
  }
}

}  // namespace
}  // namespace core
