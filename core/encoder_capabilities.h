#pragma once
// What the encoder program can encode, asked once per program.

#include <string>
#include <string_view>

namespace core {

// Whether the encoder list (what `ffmpeg -encoders` prints) names an encoder for `codec`, either
// by that name or as "(codec NAME)".
bool encoderListHasCodec(std::string_view encoderList, std::string_view codec);

// Whether `program` has an encoder for `codec`. The program is asked once; the answer is kept for
// the rest of the run. A program that cannot be started has none.
bool encoderHasCodec(const std::string& program, const std::string& codec);

}  // namespace core
