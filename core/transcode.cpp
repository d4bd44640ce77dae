#include "core/transcode.h"

namespace core {

bool canTranscodeInProcess() {
  return false;
}

std::optional<std::string> transcodeRefusal(const std::vector<std::string>&) {
  return std::string("this build converts through ffmpeg only");
}

int transcodeInProcess(const std::vector<std::string>&,
                       const std::function<void(std::string_view text)>& print) {
  print("this build converts through ffmpeg only\n");
  return 1;
}

}  // namespace core
