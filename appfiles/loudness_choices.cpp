/*
 * Ties two on/off options to their keys in the options file. Reading and writing go through the
 * stored_choice helpers with the same key and word table, so a stored choice reads back as it was
 * given.
 */
#include "appfiles/loudness_choices.h"

#include <array>

#include "appfiles/stored_choice.h"

namespace appfiles {
namespace {

constexpr const char* kReplayGainKey = "ReplayGain";
constexpr const char* kNormalizeKey = "Normalize";

// True is stored as "1" and false as "0"; the same pairs serve reading.
constexpr std::array<StoredWord<bool>, 2> kOnOffWords{{{true, "1"}, {false, "0"}}};

}  // namespace

bool readReplayGain(const ApplicationFiles& files) {
  return readStoredChoice(files, kReplayGainKey, kOnOffWords, false);
}

bool storeReplayGain(const ApplicationFiles& files, bool write) {
  return storeChoice(files, kReplayGainKey, kOnOffWords, write);
}

bool readNormalize(const ApplicationFiles& files) {
  return readStoredChoice(files, kNormalizeKey, kOnOffWords, false);
}

bool storeNormalize(const ApplicationFiles& files, bool normalize) {
  return storeChoice(files, kNormalizeKey, kOnOffWords, normalize);
}

}  // namespace appfiles
