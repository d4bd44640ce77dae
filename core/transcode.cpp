/*
 * Tells whether an argument vector can be converted in process, and supplies refusing versions of
 * the conversion for builds without FFmpeg's libraries.
 */
#include "core/transcode.h"

#include "core/transcode_request.h"

namespace core {

std::optional<std::string> transcodeRefusal(const std::vector<std::string>& arguments) {
  if (!canTranscodeInProcess()) return std::string("this build converts through ffmpeg only");
  auto request = readTranscodeRequest(arguments);
  // The reader returns either a request or a text; the text is the refusal.
  if (const std::string* refusal = std::get_if<std::string>(&request)) return *refusal;
  return std::nullopt;
}

#ifndef TARNVOX_HAVE_LIBAV
bool canTranscodeInProcess() {
  return false;
}

int transcodeInProcess(const std::vector<std::string>&,
                       const std::function<void(std::string_view text)>& print) {
  print("this build converts through ffmpeg only\n");
  return 1;
}
#endif

}  // namespace core
