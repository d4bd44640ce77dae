/*
 * Keeps the number of files converted at once as a word in options.ini and turns the choice into a
 * count.
 */
#include "appfiles/files_at_once.h"

#include <algorithm>
#include <array>

#include "appfiles/stored_choice.h"

namespace appfiles {
namespace {

constexpr const char* kFilesAtOnceKey = "FilesAtOnce";

// The words are not the enumerators' values: Four has the value 2 but is stored as "4".
constexpr std::array<StoredWord<FilesAtOnce>, 4> kStoredWords{{
    {FilesAtOnce::One, "1"},
    {FilesAtOnce::Two, "2"},
    {FilesAtOnce::Four, "4"},
    {FilesAtOnce::OnePerCore, "OnePerCore"},
}};

}  // namespace

FilesAtOnce readFilesAtOnce(const ApplicationFiles& files) {
  return readStoredChoice(files, kFilesAtOnceKey, kStoredWords, FilesAtOnce::One);
}

bool storeFilesAtOnce(const ApplicationFiles& files, FilesAtOnce choice) {
  return storeChoice(files, kFilesAtOnceKey, kStoredWords, choice);
}

int filesAtOnceCount(FilesAtOnce choice, unsigned hardwareThreads) {
  switch (choice) {
    case FilesAtOnce::One:
      return 1;
    case FilesAtOnce::Two:
      return 2;
    case FilesAtOnce::Four:
      return 4;
    case FilesAtOnce::OnePerCore:
      break;
  }
  // The cast gives std::max two ints; 0 threads become 1, and 16 stay 16.
  return std::max(1, static_cast<int>(hardwareThreads));
}

}  // namespace appfiles
