#pragma once
// Converting in this process as one run of the encoder program would.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Whether this build converts in process (FFmpeg's libraries were found).
bool canTranscodeInProcess();
// Nothing when transcodeInProcess takes this ffmpeg argument vector (arguments[0] is the program
// and is ignored); else why not.
std::optional<std::string> transcodeRefusal(const std::vector<std::string>& arguments);
// Does what `ffmpeg arguments[1..]` does, in this process, printing what ffmpeg would through
// `print`. Returns the status ffmpeg would end with; arguments it refuses (transcodeRefusal) end
// with the refusal printed and status 1.
int transcodeInProcess(const std::vector<std::string>& arguments,
                       const std::function<void(std::string_view text)>& print);

}  // namespace core
