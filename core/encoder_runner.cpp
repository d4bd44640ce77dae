#include "core/encoder_runner.h"

#include <chrono>

#include "core/encoder_command.h"

namespace core {

EncoderRun::EncoderRun(const std::vector<std::string>& arguments)
    : child_(platform::ChildProcess::start(arguments, &startError_)) {}

EncoderRun::~EncoderRun() = default;

void EncoderRun::readOutput(const std::function<void(std::string_view chunk)>& onChunk) {
  if (!child_) return;
  char buffer[kChunkSize];
  while (std::size_t count = child_->read(buffer, sizeof buffer)) {
    onChunk(std::string_view(buffer, count));
  }
}

EncoderOutcome EncoderRun::finish() {
  EncoderOutcome outcome;
  outcome.started = started();
  outcome.startError = startError_;
  if (child_) outcome.status = child_->wait();
  return outcome;
}

EncoderRun startEncoder(const std::vector<std::string>& arguments) {
  return EncoderRun(arguments);
}

std::string probeMediaInfo(const std::string& program, const std::string& inputPath,
                           const std::function<void(std::uint32_t processId)>& started) {
  EncoderRun run(probeArguments(program, inputPath));
  if (started) started(run.processId());
  std::string output;
  run.readOutput([&output](std::string_view chunk) { output.append(chunk); });
  run.finish();
  return output;
}

void stopEncoderProcess(std::uint32_t processId) {
  platform::stopChild(processId, std::chrono::milliseconds(50));
}

}  // namespace core
