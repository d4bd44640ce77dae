/*
 * Turns the Encoder word in options.ini into a StoredEncoder, with Worker as the fallback; this
 * code only reads the choice and never stores it.
 */
#include "appfiles/encoder_option.h"

#include <array>

#include "appfiles/stored_choice.h"

namespace appfiles {
namespace {

constexpr const char* kEncoderKey = "Encoder";
constexpr std::array<StoredWord<StoredEncoder>, 2> kEncoderWords{{
    {StoredEncoder::Worker, "worker"},
    {StoredEncoder::Ffmpeg, "ffmpeg"},
}};

}  // namespace

StoredEncoder readStoredEncoder(const ApplicationFiles& files) {
  return readStoredChoice(files, kEncoderKey, kEncoderWords, StoredEncoder::Worker);
}

}  // namespace appfiles
