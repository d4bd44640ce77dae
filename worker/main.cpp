// tarnvox-encoder: converts one file after another for the program that started it, each job the
// argument vector one run of ffmpeg would have been given, so that a short file does not pay for
// a start of ffmpeg. It prints what that run would print, then the job's end line with the status
// ffmpeg would have ended with; it ends at the end of its input.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "core/encoder_worker_protocol.h"
#include "core/transcode.h"
#include "platform/standard_streams.h"

namespace {

int runJob(const std::vector<std::string>& arguments) {
  auto print = [](std::string_view text) {
    platform::writeStandardOutput(core::printableJobText(text));
  };
  try {
    return core::transcodeInProcess(arguments, print);
  } catch (const std::exception& error) {
    print(std::string("the encoder worker failed: ") + error.what() + "\n");
    return 1;
  }
}

}  // namespace

int main() {
  platform::writeStandardOutput(core::kWorkerReadyLine);
  core::JobReader jobs;
  char buffer[1 << 16];
  while (std::size_t count = platform::readStandardInput(buffer, sizeof buffer)) {
    jobs.feed(std::string_view(buffer, count));
    while (std::optional<std::vector<std::string>> job = jobs.next()) {
      const int status = runJob(*job);
      if (!platform::writeStandardOutput(core::jobEndLine(status))) return 1;
    }
    if (jobs.malformed()) {
      platform::writeStandardOutput("tarnvox-encoder: its input is not a stream of jobs\n");
      return 2;
    }
  }
  return 0;
}
